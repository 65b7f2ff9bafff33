// BC1 colour block compressor.
#pragma once

#include <cstdint>

#include "texconv/simd/SimdPath.h"

namespace texconv {

// pixels: count 8-bit pixels, bytes channel 0 (blue), 1 (green), 2 (red), alpha.
// Writes all 8 bytes of block.
void CompressColourBlock8(const uint8_t* pixels, uint8_t* block, int32_t count, SimdPath path,
                          bool allowThreeColour);

// pixels: count float pixels, red, green, blue, alpha, nominally 0..1.
void CompressColourBlock32F(const float* pixels, uint8_t* block, int32_t count, SimdPath path,
                            bool allowThreeColour);

// useSSE2 picks the baseline build of the SSE2 routines, otherwise the scalar ones.
inline void CompressColourBlock8(const uint8_t* pixels, uint8_t* block, int32_t count,
                                 bool useSSE2, bool allowThreeColour)
{
    CompressColourBlock8(pixels, block, count, useSSE2 ? SimdPath::kSse2 : SimdPath::kScalar,
                         allowThreeColour);
}
inline void CompressColourBlock32F(const float* pixels, uint8_t* block, int32_t count,
                                   bool useSSE2, bool allowThreeColour)
{
    CompressColourBlock32F(pixels, block, count, useSSE2 ? SimdPath::kSse2 : SimdPath::kScalar,
                           allowThreeColour);
}

}  // namespace texconv
