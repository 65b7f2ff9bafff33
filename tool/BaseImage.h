// Loading and validation of the input image.
#pragma once

#include <cstdint>

#include "FreeImageHandle.h"
#include "ImageDecoder.h"

struct BaseImage {
    FreeImageHandle bitmap;  // 24-bit RGB
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
};

// What mipbake asks of its input: 24-bit RGB as FreeImage's readers give it,
// sides powers of two up to kMaxImageSide, no transparency, and level 0's
// 32-bit export (4 bytes a pixel) within the 32-bit size fields of the files.
DecodeRequirements MipbakeInputRequirements();

// Loads the image at path in the confined decoder, replays FreeImage's
// messages through the program's message callback, and turns every refusal
// into its fatal error: unreadable (a helper failure included), sides above
// kMaxImageSide or full-size pixel data beyond the 32-bit size fields, not
// convertible to 24-bit RGB, sides not powers of two, transparency.
BaseImage LoadBaseImage(const char* programName, const char* path);

// The same for an image the decoder has already read.
BaseImage AcceptBaseImage(const char* programName, const char* path, DecodedImage decoded);
