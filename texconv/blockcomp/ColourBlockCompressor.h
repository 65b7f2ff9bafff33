// BC1 colour block compressor.
#pragma once

#include <cstdint>

namespace texconv {

// pixels: count 8-bit pixels, bytes channel 0 (blue), 1 (green), 2 (red), alpha.
// Writes all 8 bytes of block.
void CompressColourBlock8(const uint8_t* pixels, uint8_t* block, int32_t count, bool useSSE2,
                          bool allowThreeColour);

// pixels: count float pixels, red, green, blue, alpha, nominally 0..1.
void CompressColourBlock32F(const float* pixels, uint8_t* block, int32_t count, bool useSSE2,
                            bool allowThreeColour);

}  // namespace texconv
