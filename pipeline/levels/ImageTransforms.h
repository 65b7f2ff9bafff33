// The changes `texconv convert` can make to an image before its levels are
// made, in the order they apply: --swizzle, --premultiply, --flip-y, then the
// size (--resize, --max-size, --pow2, filtered as the levels are). One place
// for every output format and container.
#pragma once

#include <cstdint>
#include <string>

#include "FreeImageHandle.h"
#include "LevelFiltering.h"

enum class PowerOfTwo { kKeep, kUp, kDown, kNearest };

struct ImageTransforms {
    uint32_t width = 0;    // --resize: both non-zero, or both 0 to keep the size
    uint32_t height = 0;
    uint32_t maxSize = 0;  // --max-size: the longest side at most this (0: any), aspect kept
    PowerOfTwo pow2 = PowerOfTwo::kKeep;
    bool flipY = false;
    std::string swizzle;   // --swizzle: "" or four of r g b a 0 1, one per output channel
    bool premultiply = false;
};

// The message for a swizzle that is not four of r, g, b, a, 0, 1 (any case);
// empty when it is good.
std::string CheckSwizzle(const std::string& swizzle);

// The power of two a side becomes: the next one up, the one below, or the
// nearer of the two (the one up when both are as near).
uint32_t PowerOfTwoSide(uint32_t side, PowerOfTwo rounding);

// The size after --resize, --max-size and --pow2 of an image of this size.
void TransformedSize(const ImageTransforms& transforms, uint32_t width, uint32_t height, uint32_t& outWidth,
                     uint32_t& outHeight);

// How the transformed image is filtered: as asked, except that colour
// premultiplied by --premultiply is not weighted by alpha again (the weighting
// would divide the filtered colour by alpha, undoing the premultiplication).
LevelFiltering FilteringAfter(const ImageTransforms& transforms, const LevelFiltering& filtering);

// Applies the transforms to a bitmap (32-bit FIT_BITMAP, FIT_RGBA16 or
// FIT_RGBAF, bottom row first), keeping its type; the size change is
// filtered as the levels are (filter, sRGB, alpha weighting). hasAlpha is
// updated. 8-bit and 16-bit values are rounded after each step. Throws InputFailure when FreeImage cannot rescale, std::bad_alloc
// when memory runs out.
FreeImageHandle TransformImage(FreeImageHandle image, bool& hasAlpha, const ImageTransforms& transforms,
                               const LevelFiltering& filtering);
