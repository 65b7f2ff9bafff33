#include "HdrQuality.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kLogFloor = 1.0 / 65536.0;
constexpr int kLowestStop = -10;
constexpr int kHighestStop = 10;
constexpr double kDisplayGamma = 2.2;

double LogValue(double value) { return std::log2(value > kLogFloor ? value : kLogFloor); }

}  // namespace

double ToneMapped(double value, double exposureStops)
{
    if (!(value > 0.0)) return 0.0;
    const double mapped = 255.0 * std::pow(value * std::exp2(exposureStops), 1.0 / kDisplayGamma);
    return mapped < 255.0 ? mapped : 255.0;
}

void HdrErrorSums::Add(const float* reference, const float* decoded, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            const double a = reference[4 * i + c];
            const double b = decoded[4 * i + c];
            const double logDifference = LogValue(a) - LogValue(b);
            logSquares += logDifference * logDifference;
            for (int stop = kLowestStop; stop <= kHighestStop; ++stop) {
                const double difference = ToneMapped(a, stop) - ToneMapped(b, stop);
                toneSquares += difference * difference;
            }
        }
    }
    values += 3.0 * static_cast<double>(pixels);
}

void HdrErrorSums::Add(const HdrErrorSums& other)
{
    logSquares += other.logSquares;
    toneSquares += other.toneSquares;
    values += other.values;
}

HdrQuality HdrErrorSums::Figures() const
{
    HdrQuality quality;
    if (values == 0.0) return quality;
    quality.logRmse = std::sqrt(logSquares / values);
    const double meanSquared = toneSquares / (values * (kHighestStop - kLowestStop + 1));
    quality.mPsnr = meanSquared > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / meanSquared)
                                      : std::numeric_limits<double>::infinity();
    return quality;
}

HdrQuality MeasureHdrQuality(const float* reference, const float* decoded, size_t pixels)
{
    HdrErrorSums sums;
    sums.Add(reference, decoded, pixels);
    return sums.Figures();
}
