// A float RGBA picture in memory: rows from the top, pixels left to right,
// four floats (red, green, blue, alpha) per pixel, values as stored (high
// dynamic range kept).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "RgbaImage.h"

struct FloatImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<float> pixels;  // width * height * 4 floats
};

// The picture as 8-bit pixels, tone-mapped at an exposure in stops (the
// mapping of HdrQuality.h); alpha clamped to 0..1.
RgbaImage ToneMappedImage(const FloatImage& image, double exposureStops);
