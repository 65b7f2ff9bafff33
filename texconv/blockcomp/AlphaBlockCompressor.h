// Interpolated alpha block compressor (BC3 alpha, BC4, BC5 halves).
#pragma once

#include <cstdint>

namespace texconv {

// Compresses 16 values into an 8-byte interpolated block; writes all 8 bytes.
void CompressInterpAlphaU8(const uint8_t* values, uint8_t* block, bool useSSE2);
void CompressInterpAlphaF32(const float* values, uint8_t* block, bool useSSE2);

}  // namespace texconv
