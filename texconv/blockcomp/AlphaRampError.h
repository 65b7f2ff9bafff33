// Weighted squared error of a set of values against a ramp of evenly spaced
// levels: the error measure of the alpha endpoint search.
#pragma once

#include "texconv/blockcomp/SimdPath.h"

namespace texconv {

// values, weights: 16 entries, of which the first n are used; entries beyond n
// hold value 0 and weight 0. points: number of ramp levels (6 or 8) from lo to
// hi. Each value is measured against the level nearest to it.

// Stops as soon as the running sum exceeds bound and then returns bound.
float RampErrorScalar(const float* values, const float* weights, int n, int points, float lo,
                      float hi, float bound);

// Four values at a time, no early exit. values and weights must be 16-byte
// aligned. Levels are picked by rounding to nearest even, so a value lying
// exactly halfway between two levels may take the other one of the pair.
float RampErrorSse2(const float* values, const float* weights, int n, int points, float lo,
                    float hi);

namespace avx2 {
// The same routine compiled for AVX2: the same bits.
float RampErrorSse2(const float* values, const float* weights, int n, int points, float lo,
                    float hi);
}  // namespace avx2

inline float RampError(SimdPath path, const float* values, const float* weights, int n,
                       int points, float lo, float hi, float bound)
{
    switch (path) {
    case SimdPath::kAvx2:
        return avx2::RampErrorSse2(values, weights, n, points, lo, hi);
    case SimdPath::kSse2:
        return RampErrorSse2(values, weights, n, points, lo, hi);
    case SimdPath::kScalar:
        break;
    }
    return RampErrorScalar(values, weights, n, points, lo, hi, bound);
}

}  // namespace texconv
