// SSE2 twin of the endpoint search: the same fitting loop, with the axis fit
// error and the palette positions computed four entries at a time.
#include "texconv/blockcomp/ColourEndpointSearch.h"
#include "texconv/blockcomp/SimdBuild.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "texconv/blockcomp/ColourLineFit.h"

namespace texconv {
TEXCONV_SIMD_BUILD_BEGIN

#ifdef __SSE2__

namespace {

// Palette positions rounded to the nearest integer (halves to even) and
// clamped to 0..n-1, four projections at a time.
void PalettePositionsSSE2(const float* projections, int32_t count, float low, float step,
                          int32_t paletteSize, int32_t* positions)
{
    const __m128 lowV = _mm_set1_ps(low);
    const __m128 inverseStep = _mm_set1_ps(float(1.0 / double(step)));
    const __m128 last = _mm_set1_ps(float(paletteSize - 1));
    // Rounds up to whole groups: 6 projections make 2 groups, so the array must be 16-byte aligned
    // and readable up to the next multiple of four.
    const int32_t groups = (count + 3) / 4;
    for (int32_t g = 0; g < groups; ++g) {
        const __m128 t = _mm_load_ps(projections + 4 * g);
        // With low 10, step 20 and four entries, 47 gives 1.85 and position 2, while 95 gives 4.25
        // and is cut to 3.
        __m128 p = _mm_mul_ps(_mm_sub_ps(t, lowV), inverseStep);
        // max returns its second operand for NaN, so NaN becomes 0.
        p = _mm_min_ps(_mm_max_ps(p, _mm_setzero_ps()), last);
        // Goes through a local buffer because a full vector store could write past count in
        // positions.
        alignas(16) int32_t rounded[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(rounded), _mm_cvtps_epi32(p));
        for (int32_t l = 0; l < 4 && 4 * g + l < count; ++l) {
            positions[4 * g + l] = rounded[l];
        }
    }
}

// Plugs the vector routines into the shared search loop. The unnamed parameters go unused: the
// vector error sum has no early exit for a cutoff, and the positions are limited by the palette
// size instead of high.
struct Sse2Variant {
    static float FitError(const float* positions, const float* scaledWeights,
                          const float* residuals, int32_t count, float low, float high,
                          int32_t paletteSize, float /*cutoff*/)
    {
        return AxisFitErrorSSE2(positions, scaledWeights, residuals, count, low, high,
                                paletteSize);
    }
    static void PalettePositions(const float* projections, int32_t count, float low,
                                 float /*high*/, float step, int32_t paletteSize,
                                 int32_t* positions)
    {
        PalettePositionsSSE2(projections, count, low, step, paletteSize, positions);
    }
    static RefinedEndpoints Refine(const ColourEndpoints& start, const DistinctColours& colours,
                                   int32_t paletteSize)
    {
        // The parentheses keep argument-dependent lookup from adding the
        // baseline build's function to the one of this build.
        return (RefineEndpoints565SSE2)(start, colours, paletteSize);
    }
};

}  // namespace

// Adds up, for each entry, its residual plus its scaled weight times the squared distance to the
// nearest of paletteSize evenly spaced levels from low to high. Whole groups are summed, so the
// filler beyond count must have zero residual and weight to add nothing.
float AxisFitErrorSSE2(const float* positions, const float* scaledWeights,
                       const float* residuals, int32_t count, float low, float high,
                       int32_t paletteSize)
{
    const float step = float((double(high) - low) / (paletteSize - 1));
    const __m128 stepV = _mm_set1_ps(step);
    const __m128 inverseStep = _mm_set1_ps(float(1.0 / double(step)));
    const __m128 lowV = _mm_set1_ps(low);
    const __m128 highV = _mm_set1_ps(high);
    __m128 lanes = _mm_setzero_ps();
    const int32_t groups = (count + 3) / 4;
    for (int32_t g = 0; g < groups; ++g) {
        const __m128 tau = _mm_load_ps(positions + 4 * g);
        // Index of the nearest level, ties to even: with low 0, high 24 and four levels the step
        // is 8, and 20 gives 2.5, index 2 and level 16, as far away as level 24.
        const __m128 steps = _mm_cvtepi32_ps(_mm_cvtps_epi32(_mm_mul_ps(_mm_sub_ps(tau, lowV), inverseStep)));
        __m128 q = _mm_add_ps(_mm_mul_ps(steps, stepV), lowV);
        // The index itself is unlimited: on the same ramp 40 gives index 5 and level 40, which is
        // cut to 24 here.
        q = _mm_min_ps(_mm_max_ps(q, lowV), highV);
        const __m128 off = _mm_sub_ps(tau, q);
        const __m128 term = _mm_add_ps(_mm_load_ps(residuals + 4 * g),
                                       _mm_mul_ps(_mm_load_ps(scaledWeights + 4 * g),
                                                  _mm_mul_ps(off, off)));
        lanes = _mm_add_ps(lanes, term);
    }
    alignas(16) float lane[4];
    _mm_store_ps(lane, lanes);
    // Float addition depends on its order, so regrouping the lanes could change the last bits and
    // the choice between close candidates.
    return (lane[0] + lane[2]) + (lane[1] + lane[3]);
}

ColourSearchResult SearchColourEndpointsSSE2(const DistinctColours& colours,
                                             bool allowThreeColour)
{
    return colourfit::SearchColourEndpointsWith<Sse2Variant>(colours, allowThreeColour);
}

#else

float AxisFitErrorSSE2(const float* positions, const float* scaledWeights,
                       const float* residuals, int32_t count, float low, float high,
                       int32_t paletteSize)
{
    // Passes a bound near the largest float, as this signature has no cutoff to hand on.
    return AxisFitError(positions, scaledWeights, residuals, count, low, high, paletteSize,
                        3.0e38f);
}

ColourSearchResult SearchColourEndpointsSSE2(const DistinctColours& colours,
                                             bool allowThreeColour)
{
    return SearchColourEndpoints(colours, allowThreeColour);
}

#endif

TEXCONV_SIMD_BUILD_END
}  // namespace texconv
