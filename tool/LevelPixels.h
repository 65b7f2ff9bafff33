// Raw pixel exports of one mipmap level.
#pragma once

#include <cstdint>
#include <memory>

#include "FreeImageHandle.h"

using PixelMemory = std::unique_ptr<uint8_t[]>;

// Memory for size bytes, or null when it cannot be obtained.
PixelMemory AllocatePixels(size_t size);

// The 24-bit pixels of image, bottom row first, as `height` rows of `width`
// pixels, each pixel red, green, blue, rows packed without padding. Null when
// memory cannot be obtained.
PixelMemory ExportRgbRows(FIBITMAP* image, uint32_t width, uint32_t height);

// A level as 32-bit pixels, bottom row first, bytes blue, green, red, alpha.
struct Bgra32Level {
    FreeImageHandle image;  // null when the conversion to 32 bits failed
    PixelMemory pixels;     // null when memory could not be obtained
    uint32_t pitch = 0;     // bytes per row of pixels
};

Bgra32Level ExportBgra32(FIBITMAP* image, uint32_t height);
