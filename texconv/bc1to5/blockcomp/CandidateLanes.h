// A small vector layer for the SIMD routines that measure several candidates
// against the same values: each candidate's numbers fill four float lanes,
// and one register holds kCandidates candidates side by side. OneCandidate
// uses 128-bit registers (SSE2); TwoCandidates, in the AVX2 build only, holds
// two candidates in a 256-bit register. Every lane goes through the same
// operations either way, so both give the same bits.
#pragma once

#if defined(__SSE2__)

#include <immintrin.h>

#include "texconv/simd/SimdBuild.h"

namespace texconv {
TEXCONV_SIMD_BUILD_BEGIN
namespace candidatelanes {

struct OneCandidate {
    static constexpr int kCandidates = 1;
    using Floats = __m128;

    // values[m] in the four lanes of candidate m.
    static Floats PerCandidate(const float* values) { return _mm_set1_ps(values[0]); }
    // The same four values (16-byte aligned) for every candidate.
    static Floats Shared(const float* four) { return _mm_load_ps(four); }
    static Floats Zero() { return _mm_setzero_ps(); }
    static Floats Add(Floats a, Floats b) { return _mm_add_ps(a, b); }
    static Floats Sub(Floats a, Floats b) { return _mm_sub_ps(a, b); }
    static Floats Mul(Floats a, Floats b) { return _mm_mul_ps(a, b); }
    // min and max return their second operand when either is NaN.
    static Floats Min(Floats a, Floats b) { return _mm_min_ps(a, b); }
    static Floats Max(Floats a, Floats b) { return _mm_max_ps(a, b); }
    // Nearest whole number (halves to even) under the default rounding mode;
    // NaN and values beyond the 32-bit range give -2147483648.
    static Floats RoundToWhole(Floats a) { return _mm_cvtepi32_ps(_mm_cvtps_epi32(a)); }
    // Candidate m's lanes to out[4m .. 4m+3]; out is 32-byte aligned.
    static void Store(float* out, Floats a) { _mm_store_ps(out, a); }
};

// Each candidate's four lanes l0..l3 summed as (l0 + l2) + (l1 + l3), into
// totals[m].
template <class Lanes>
void SumLanes(typename Lanes::Floats sums, float* totals)
{
    alignas(32) float lane[4 * Lanes::kCandidates];
    Lanes::Store(lane, sums);
    for (int m = 0; m < Lanes::kCandidates; ++m) {
        const float* own = lane + 4 * m;
        totals[m] = (own[0] + own[2]) + (own[1] + own[3]);
    }
}

#if defined(__AVX2__)

struct TwoCandidates {
    static constexpr int kCandidates = 2;
    using Floats = __m256;

    static Floats PerCandidate(const float* values)
    {
        return _mm256_set_m128(_mm_set1_ps(values[1]), _mm_set1_ps(values[0]));
    }
    static Floats Shared(const float* four)
    {
        return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(four));
    }
    static Floats Zero() { return _mm256_setzero_ps(); }
    static Floats Add(Floats a, Floats b) { return _mm256_add_ps(a, b); }
    static Floats Sub(Floats a, Floats b) { return _mm256_sub_ps(a, b); }
    static Floats Mul(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
    static Floats Min(Floats a, Floats b) { return _mm256_min_ps(a, b); }
    static Floats Max(Floats a, Floats b) { return _mm256_max_ps(a, b); }
    static Floats RoundToWhole(Floats a) { return _mm256_cvtepi32_ps(_mm256_cvtps_epi32(a)); }
    static void Store(float* out, Floats a) { _mm256_store_ps(out, a); }
};

#endif

}  // namespace candidatelanes
TEXCONV_SIMD_BUILD_END
}  // namespace texconv

#endif
