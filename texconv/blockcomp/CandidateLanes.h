// A small vector layer for the SIMD routines that measure several candidates
// against the same colours: each candidate's numbers fill four float lanes,
// and a register holds kCandidates candidates side by side. The baseline
// build (SSE2) holds one candidate per 128-bit register; the AVX2 build of
// the same source holds two per 256-bit register. Every lane goes through the
// same operations either way, so both builds compute the same bits.
#pragma once

#if defined(__SSE2__)
#include <immintrin.h>

namespace texconv {
namespace candidatelanes {

#if defined(__AVX2__)

constexpr int kCandidates = 2;
using Lanes = __m256;

// Candidate m's value in its four lanes.
inline Lanes PerCandidate(const float* values)
{
    return _mm256_set_m128(_mm_set1_ps(values[1]), _mm_set1_ps(values[0]));
}
// The same four values for every candidate.
inline Lanes Shared(const float* four) { return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(four)); }
inline Lanes Zero() { return _mm256_setzero_ps(); }
inline Lanes Add(Lanes a, Lanes b) { return _mm256_add_ps(a, b); }
inline Lanes Sub(Lanes a, Lanes b) { return _mm256_sub_ps(a, b); }
inline Lanes Mul(Lanes a, Lanes b) { return _mm256_mul_ps(a, b); }
inline Lanes Min(Lanes a, Lanes b) { return _mm256_min_ps(a, b); }
// Candidate m's lanes to out[4m .. 4m+3]; out is 32-byte aligned.
inline void Store(float* out, Lanes v) { _mm256_store_ps(out, v); }

#else

constexpr int kCandidates = 1;
using Lanes = __m128;

inline Lanes PerCandidate(const float* values) { return _mm_set1_ps(values[0]); }
inline Lanes Shared(const float* four) { return _mm_load_ps(four); }
inline Lanes Zero() { return _mm_setzero_ps(); }
inline Lanes Add(Lanes a, Lanes b) { return _mm_add_ps(a, b); }
inline Lanes Sub(Lanes a, Lanes b) { return _mm_sub_ps(a, b); }
inline Lanes Mul(Lanes a, Lanes b) { return _mm_mul_ps(a, b); }
inline Lanes Min(Lanes a, Lanes b) { return _mm_min_ps(a, b); }
inline void Store(float* out, Lanes v) { _mm_store_ps(out, v); }

#endif

}  // namespace candidatelanes
}  // namespace texconv

#endif
