// Peak signal-to-noise ratio of 8-bit images: the mean squared error over the
// chosen channels of every pixel, 10 * log10(255^2 / MSE).
#pragma once

#include "BenchImage.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>

namespace bench {

// Mean squared error over `channels` (byte offsets in a BGRA pixel) of the
// first `pixels` pixels of two BGRA arrays.
inline double ChannelMse(const uint8_t* a, const uint8_t* b, size_t pixels, std::initializer_list<int> channels)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < pixels; ++i) {
        for (int c : channels) {
            const int d = int(a[i * 4 + c]) - int(b[i * 4 + c]);
            sum += uint64_t(d * d);
        }
    }
    return double(sum) / (double(pixels) * double(channels.size()));
}

inline double PsnrFromMse(double mse)
{
    if (mse <= 0) {
        return std::numeric_limits<double>::infinity();
    }
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

inline double RgbPsnr(const uint8_t* a, const uint8_t* b, size_t pixels)
{
    return PsnrFromMse(ChannelMse(a, b, pixels, {kRed, kGreen, kBlue}));
}

inline std::string FormatDb(double psnr)
{
    if (std::isinf(psnr)) {
        return "inf";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", psnr);
    return text;
}

} // namespace bench
