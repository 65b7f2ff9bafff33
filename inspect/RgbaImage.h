// An 8-bit RGBA picture in memory: rows from the top, pixels left to right,
// bytes red, green, blue, alpha, rows packed without gaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    RgbaImage() = default;
    RgbaImage(uint32_t width, uint32_t height)
        : width(width), height(height), pixels(size_t{width} * height * 4, 0)
    {
    }

    uint8_t* At(uint32_t x, uint32_t y) { return pixels.data() + (size_t{y} * width + x) * 4; }
    const uint8_t* At(uint32_t x, uint32_t y) const { return pixels.data() + (size_t{y} * width + x) * 4; }
};
