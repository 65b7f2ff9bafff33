/*
 * Compares the first three channels of two float images with four values per pixel. One pass
 * gathers squared log2 differences and squared tone-mapped differences at 21 exposures, and the
 * two sums then become logRmse and mPsnr.
 */
#include "HdrQuality.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kLogFloor = 1.0 / 65536.0;
constexpr int kLowestStop = -10;
constexpr int kHighestStop = 10;
constexpr double kDisplayGamma = 2.2;

// Zero, negative values and NaN all fail the comparison and count as the floor, whose logarithm is
// -16.
double LogValue(double value) { return std::log2(value > kLogFloor ? value : kLogFloor); }

}  // namespace

double ToneMapped(double value, double exposureStops)
{
    // Negated so that NaN gives 0 too, and pow never sees a negative base.
    if (!(value > 0.0)) return 0.0;
    // For example, 0.25 at 2 stops becomes 1.0 and maps to 255; brighter values are cut to 255.
    const double mapped = 255.0 * std::pow(value * std::exp2(exposureStops), 1.0 / kDisplayGamma);
    return mapped < 255.0 ? mapped : 255.0;
}

HdrQuality MeasureHdrQuality(const float* reference, const float* decoded, size_t pixels)
{
    HdrQuality quality;
    if (pixels == 0) return quality;
    double logSum = 0.0;
    double toneSum = 0.0;
    for (size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            const double a = reference[4 * i + c];
            const double b = decoded[4 * i + c];
            const double logDifference = LogValue(a) - LogValue(b);
            logSum += logDifference * logDifference;
            for (int stop = kLowestStop; stop <= kHighestStop; ++stop) {
                const double difference = ToneMapped(a, stop) - ToneMapped(b, stop);
                toneSum += difference * difference;
            }
        }
    }
    const double values = 3.0 * static_cast<double>(pixels);
    quality.logRmse = std::sqrt(logSum / values);
    const double meanSquared = toneSum / (values * (kHighestStop - kLowestStop + 1));
    // No difference at any exposure would mean a division by zero, so it is reported as infinity.
    quality.mPsnr = meanSquared > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / meanSquared)
                                      : std::numeric_limits<double>::infinity();
    return quality;
}
