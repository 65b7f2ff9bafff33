#include "LevelQuality.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>


double PsnrFromSquaredErrors(uint64_t squaredErrors, uint64_t count)
{
    if (squaredErrors == 0 || count == 0) return std::numeric_limits<double>::infinity();
    const double mse = static_cast<double>(squaredErrors) / static_cast<double>(count);
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

LevelQuality MeasureLevelQuality(const RgbaImage& reference, const RgbaImage& decoded, unsigned channels)
{
    if (reference.width != decoded.width || reference.height != decoded.height) {
        throw std::invalid_argument("levels of different sides cannot be compared");
    }
    static const char kChannels[] = "RGBA";
    uint64_t squared[4] = {0, 0, 0, 0};
    LevelQuality quality;
    quality.channels = channels;
    for (uint32_t y = 0; y < reference.height; ++y) {
        for (uint32_t x = 0; x < reference.width; ++x) {
            const uint8_t* want = reference.At(x, y);
            const uint8_t* got = decoded.At(x, y);
            for (int c = 0; c < 4; ++c) {
                if (!(channels & (1u << c))) continue;
                const int error = std::abs(int{want[c]} - int{got[c]});
                squared[c] += static_cast<uint64_t>(error * error);
                if (error > quality.maxError) {
                    quality.maxError = error;
                    quality.maxErrorChannel = kChannels[c];
                    quality.maxErrorX = x;
                    quality.maxErrorY = y;
                }
            }
        }
    }
    const uint64_t pixels = uint64_t{reference.width} * reference.height;
    const auto psnr = [&](int c) {
        return channels & (1u << c) ? PsnrFromSquaredErrors(squared[c], pixels) : std::nan("");
    };
    quality.psnrR = psnr(0);
    quality.psnrG = psnr(1);
    quality.psnrB = psnr(2);
    quality.psnrA = psnr(3);
    uint64_t colourErrors = 0, colourValues = 0;
    for (int c = 0; c < 3; ++c) {
        if (!(channels & (1u << c))) continue;
        colourErrors += squared[c];
        colourValues += pixels;
    }
    quality.psnrRgb = colourValues != 0 ? PsnrFromSquaredErrors(colourErrors, colourValues) : std::nan("");
    return quality;
}
