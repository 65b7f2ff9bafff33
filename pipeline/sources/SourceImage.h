// One input of `texconv convert`, decoded in its own depth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FreeImageHandle.h"
#include "InputFailure.h"

struct SourceImage {
    // Bottom row first, as FreeImage holds bitmaps: 32-bit FIT_BITMAP (bytes
    // blue, green, red, alpha) for 8-bit images, FIT_RGBA16 for 16-bit
    // images, FIT_RGBAF for float images.
    FreeImageHandle bitmap;
    bool hasAlpha = false;  // some pixel is not fully opaque
    // What the image decoder warned about (see DecoderWarnings.h).
    std::vector<std::string> warnings;
};

// Loads an image file, a DDS file or a mipbake file (.mbu, .mbc: its level 0);
// InputFailure when it cannot be read.
SourceImage LoadSourceImage(const std::string& path);
