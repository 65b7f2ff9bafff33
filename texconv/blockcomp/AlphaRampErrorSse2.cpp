#include "texconv/blockcomp/AlphaRampError.h"
#include "texconv/blockcomp/SimdBuild.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace texconv {
TEXCONV_SIMD_BUILD_BEGIN

#if defined(__SSE2__)

float RampErrorSse2(const float* values, const float* weights, int n, int points, float lo,
                    float hi)
{
    const float step = static_cast<float>((static_cast<double>(hi) - lo) / (points - 1));
    const float inverse = 1.0f / step;

    const __m128 low = _mm_set1_ps(lo);
    const __m128 high = _mm_set1_ps(hi);
    const __m128 steps = _mm_set1_ps(step);
    const __m128 inverses = _mm_set1_ps(inverse);

    // Lanes beyond n carry weight 0 and add nothing.
    __m128 sums = _mm_setzero_ps();
    for (int i = 0; i < n; i += 4) {
        const __m128 v = _mm_load_ps(values + i);
        const __m128 w = _mm_load_ps(weights + i);
        // Conversion under the default rounding mode: nearest, ties to even.
        const __m128i index = _mm_cvtps_epi32(_mm_mul_ps(_mm_sub_ps(v, low), inverses));
        __m128 level = _mm_add_ps(low, _mm_mul_ps(_mm_cvtepi32_ps(index), steps));
        // A NaN level (from a NaN value) becomes lo here.
        level = _mm_min_ps(_mm_max_ps(level, low), high);
        const __m128 diff = _mm_sub_ps(v, level);
        sums = _mm_add_ps(sums, _mm_mul_ps(w, _mm_mul_ps(diff, diff)));
    }
    // (lane 0 + lane 2) + (lane 1 + lane 3)
    const __m128 pairs = _mm_add_ps(sums, _mm_movehl_ps(sums, sums));
    const __m128 total = _mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(total);
}

#else

// Without SSE2 the flag falls back to the scalar routine.
float RampErrorSse2(const float* values, const float* weights, int n, int points, float lo,
                    float hi)
{
    return RampErrorScalar(values, weights, n, points, lo, hi, __builtin_inff());
}

#endif

TEXCONV_SIMD_BUILD_END
}  // namespace texconv
