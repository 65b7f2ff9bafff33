// SSE2 twin of the endpoint search: the same fitting loop, with the axis fit
// error and the palette positions computed four entries at a time.
#include "texconv/bc1to5/blockcomp/ColourEndpointSearch.h"
#include "texconv/simd/SimdBuild.h"

#ifdef __SSE2__
#include <emmintrin.h>

#include "texconv/bc1to5/blockcomp/CandidateLanes.h"
#endif

#include "texconv/bc1to5/blockcomp/ColourLineFit.h"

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
    const int32_t groups = (count + 3) / 4;
    for (int32_t g = 0; g < groups; ++g) {
        const __m128 t = _mm_load_ps(projections + 4 * g);
        __m128 p = _mm_mul_ps(_mm_sub_ps(t, lowV), inverseStep);
        // max returns its second operand for NaN, so NaN becomes 0.
        p = _mm_min_ps(_mm_max_ps(p, _mm_setzero_ps()), last);
        alignas(16) int32_t rounded[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(rounded), _mm_cvtps_epi32(p));
        for (int32_t l = 0; l < 4 && 4 * g + l < count; ++l) {
            positions[4 * g + l] = rounded[l];
        }
    }
}

// The fit errors of Lanes::kCandidates endpoint pairs (lows[m], highs[m]).
template <class Lanes>
void AxisFitErrors(const float* positions, const float* scaledWeights, const float* residuals,
                   int32_t count, const float* lows, const float* highs, int32_t paletteSize,
                   float* errors)
{
    constexpr int kPairs = Lanes::kCandidates;
    float step[kPairs];
    float inverse[kPairs];
    for (int m = 0; m < kPairs; ++m) {
        step[m] = float((double(highs[m]) - lows[m]) / (paletteSize - 1));
        inverse[m] = float(1.0 / double(step[m]));
    }
    using Floats = typename Lanes::Floats;
    const Floats stepV = Lanes::PerCandidate(step);
    const Floats inverseStep = Lanes::PerCandidate(inverse);
    const Floats lowV = Lanes::PerCandidate(lows);
    const Floats highV = Lanes::PerCandidate(highs);
    Floats sums = Lanes::Zero();
    const int32_t groups = (count + 3) / 4;
    for (int32_t g = 0; g < groups; ++g) {
        const Floats tau = Lanes::Shared(positions + 4 * g);
        const Floats steps = Lanes::RoundToWhole(Lanes::Mul(Lanes::Sub(tau, lowV), inverseStep));
        Floats q = Lanes::Add(Lanes::Mul(steps, stepV), lowV);
        q = Lanes::Min(Lanes::Max(q, lowV), highV);
        const Floats off = Lanes::Sub(tau, q);
        const Floats term = Lanes::Add(Lanes::Shared(residuals + 4 * g),
                                       Lanes::Mul(Lanes::Shared(scaledWeights + 4 * g),
                                                  Lanes::Mul(off, off)));
        sums = Lanes::Add(sums, term);
    }
    candidatelanes::SumLanes<Lanes>(sums, errors);
}

struct Sse2Variant {
    // Two endpoint pairs at once: in one 256-bit register in the AVX2 build.
    static void FitErrors(const float* positions, const float* scaledWeights,
                          const float* residuals, int32_t count, const float* lows,
                          const float* highs, int32_t paletteSize, float /*cutoff*/,
                          float* errors)
    {
#if defined(__AVX2__)
        AxisFitErrors<candidatelanes::TwoCandidates>(positions, scaledWeights, residuals, count,
                                                     lows, highs, paletteSize, errors);
#else
        for (int m = 0; m < 2; ++m) {
            AxisFitErrors<candidatelanes::OneCandidate>(positions, scaledWeights, residuals,
                                                        count, lows + m, highs + m, paletteSize,
                                                        errors + m);
        }
#endif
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

ColourSearchResult SearchColourEndpointsSSE2(const DistinctColours& colours,
                                             bool allowThreeColour)
{
    return colourfit::SearchColourEndpointsWith<Sse2Variant>(colours, allowThreeColour);
}

#else

ColourSearchResult SearchColourEndpointsSSE2(const DistinctColours& colours,
                                             bool allowThreeColour)
{
    return SearchColourEndpoints(colours, allowThreeColour);
}

#endif

TEXCONV_SIMD_BUILD_END
}  // namespace texconv
