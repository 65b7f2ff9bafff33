// Interpolated alpha block compressor (BC3 alpha, BC4, BC5 halves).
#pragma once

#include <cstdint>

#include "texconv/simd/SimdPath.h"

namespace texconv {

// Compresses 16 values into an 8-byte interpolated block; writes all 8 bytes.
void CompressInterpAlphaU8(const uint8_t* values, uint8_t* block, SimdPath path);
void CompressInterpAlphaF32(const float* values, uint8_t* block, SimdPath path);

// useSSE2 picks the baseline build of the SSE2 routines, otherwise the scalar ones.
inline void CompressInterpAlphaU8(const uint8_t* values, uint8_t* block, bool useSSE2)
{
    CompressInterpAlphaU8(values, block, useSSE2 ? SimdPath::kSse2 : SimdPath::kScalar);
}
inline void CompressInterpAlphaF32(const float* values, uint8_t* block, bool useSSE2)
{
    CompressInterpAlphaF32(values, block, useSSE2 ? SimdPath::kSse2 : SimdPath::kScalar);
}

// The steps of the compressor, in calling order.

struct AlphaEndpoints {
    int mode;       // 8: 8-value ramp; 6: 6-value ramp plus 0 and 255
    double alpha0;  // whole numbers in 0..255 units; outside 0..255 only for
    double alpha1;  // values outside 0..1
};

// Sort order of the value sort: ascending, NaN after every number.
int CompareFloatAscending(const void* first, const void* second);

// Chooses the mode and the two endpoints for 16 values.
AlphaEndpoints FindAlphaEndpoints(const float* values, SimdPath path);

// Puts the endpoints (whole numbers in 0..255) into the order that selects the
// mode and gives each value the index of its nearest palette entry.
void AssignAlphaIndices(int mode, float& alpha0, float& alpha1, const float* values,
                        uint8_t* indices);

// Writes the block from endpoints in 0..255 and 16 indices in 0..7.
void PackInterpAlphaBlock(float alpha0, float alpha1, const uint8_t* indices, uint8_t* block);

}  // namespace texconv
