// What the helper does with its image in each request mode.
#pragma once

#include <cstdint>

#include "DecodeProtocol.h"
#include "FreeImageHandle.h"
#include "InputImage.h"

struct DecodeOutcome {
    DecodeStatus status = DecodeStatus::Unreadable;
    uint32_t width = 0;
    uint32_t height = 0;
    bool hadAlpha = false;
    FreeImageHandle pixels;  // with status Ok only
};

// Called with the pixel count a header declares, before the pixels are decoded.
using DeclaredSizeProc = void (*)(uint64_t pixels);

// The header check where the reader supports it, the full load, the
// transparency answer on the image as loaded (16-bit and float alpha count
// only where some pixel is below full), the conversion to 24-bit RGB (16-bit
// grey and float images included, floats clamped to 0..1) and the RGB,
// power-of-two and transparency checks, in that order.
DecodeOutcome DecodeForMipbake(InputImage& input, DeclaredSizeProc declared);

// The image in its own depth, alpha kept: 8-bit and smaller images as 32-bit
// BGRA, 16-bit ones (grey, RGB16, RGBA16) as RGBA16, float ones (grey, RGBF,
// RGBAF) as RGBAF, float values unclamped. Sides up to kMaxImageSide, any size.
DecodeOutcome DecodeNative(InputImage& input, DeclaredSizeProc declared);
