// Loading and validation of the input image.
#pragma once

#include <cstdint>

#include "FreeImageHandle.h"
#include "ImageSource.h"

struct BaseImage {
    FreeImageHandle bitmap;  // 24-bit RGB
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
};

// Largest side accepted, in pixels.
constexpr uint32_t kMaxImageSide = 16384;

// Loads the image at path, converts it to 24 bits and checks that it is RGB,
// that both sides are powers of two, that it has no transparency and that
// its sides are at most kMaxImageSide and its full-size pixel data fits the
// 32-bit size fields. Where the format's reader can read the header alone,
// the sizes are checked before any pixel is decoded. Any failure is fatal.
BaseImage LoadBaseImage(const char* programName, const char* path);
// The same from any source; path names the input in the messages.
BaseImage LoadBaseImage(const char* programName, const char* path, ImageSource& source);
