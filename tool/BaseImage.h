// Loading and validation of the input image.
#pragma once

#include <cstdint>

#include "FreeImageHandle.h"

struct BaseImage {
    FreeImageHandle bitmap;  // 24-bit RGB
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
};

// Loads the image at path, converts it to 24 bits and checks that it is RGB,
// that both sides are powers of two, that it has no transparency and that
// its full-size pixel data fits the 32-bit size fields. Any failure is fatal.
BaseImage LoadBaseImage(const char* programName, const char* path);
