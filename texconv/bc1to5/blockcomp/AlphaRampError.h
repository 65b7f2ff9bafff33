// Weighted squared error of a set of values against a ramp of evenly spaced
// levels: the error measure of the alpha endpoint search.
#pragma once

#include "texconv/simd/SimdPath.h"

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

// The errors of two ramps (lo[0], hi[0]) and (lo[1], hi[1]) over the same
// values, each exactly as RampErrorSse2 gives it. The AVX2 build measures
// both ramps in one 256-bit register.
void RampErrorPairSse2(const float* values, const float* weights, int n, int points,
                       const float* lo, const float* hi, float* errors);

namespace avx2 {
// The same routines compiled for AVX2: the same bits.
float RampErrorSse2(const float* values, const float* weights, int n, int points, float lo,
                    float hi);
void RampErrorPairSse2(const float* values, const float* weights, int n, int points,
                       const float* lo, const float* hi, float* errors);
}  // namespace avx2

// The next count (1 or 2) ramps of a search that keeps the lowest error
// below best, as the routine of path measures them one after the other: the
// scalar routine's bound for the second ramp is the best after the first.
// With count 1, errors[1] is left as it is.
inline void MeasureRamps(SimdPath path, const float* values, const float* weights, int n,
                         int points, const float* lo, const float* hi, int count, float best,
                         float* errors)
{
    switch (path) {
    case SimdPath::kAvx2:
        if (count == 2) {
            avx2::RampErrorPairSse2(values, weights, n, points, lo, hi, errors);
        } else {
            errors[0] = avx2::RampErrorSse2(values, weights, n, points, lo[0], hi[0]);
        }
        return;
    case SimdPath::kSse2:
        if (count == 2) {
            RampErrorPairSse2(values, weights, n, points, lo, hi, errors);
        } else {
            errors[0] = RampErrorSse2(values, weights, n, points, lo[0], hi[0]);
        }
        return;
    case SimdPath::kScalar:
        break;
    }
    for (int m = 0; m < count; ++m) {
        errors[m] = RampErrorScalar(values, weights, n, points, lo[m], hi[m], best);
        if (errors[m] < best) {
            best = errors[m];
        }
    }
}

}  // namespace texconv
