#include "texconv/bc1to5/blockcomp/AlphaRampError.h"
#include "texconv/simd/SimdBuild.h"

#if defined(__SSE2__)
#include "texconv/bc1to5/blockcomp/CandidateLanes.h"
#endif

namespace texconv {
TEXCONV_SIMD_BUILD_BEGIN

#if defined(__SSE2__)

namespace {

// The errors of Lanes::kCandidates ramps (lo[m], hi[m]), four values at a
// time per ramp.
template <class Lanes>
void RampErrors(const float* values, const float* weights, int n, int points, const float* lo,
                const float* hi, float* errors)
{
    constexpr int kRamps = Lanes::kCandidates;
    float step[kRamps];
    float inverse[kRamps];
    for (int m = 0; m < kRamps; ++m) {
        step[m] = static_cast<float>((static_cast<double>(hi[m]) - lo[m]) / (points - 1));
        inverse[m] = 1.0f / step[m];
    }
    using Floats = typename Lanes::Floats;
    const Floats low = Lanes::PerCandidate(lo);
    const Floats high = Lanes::PerCandidate(hi);
    const Floats steps = Lanes::PerCandidate(step);
    const Floats inverses = Lanes::PerCandidate(inverse);

    // Lanes beyond n carry weight 0 and add nothing.
    Floats sums = Lanes::Zero();
    for (int i = 0; i < n; i += 4) {
        const Floats v = Lanes::Shared(values + i);
        const Floats w = Lanes::Shared(weights + i);
        const Floats index = Lanes::RoundToWhole(Lanes::Mul(Lanes::Sub(v, low), inverses));
        Floats level = Lanes::Add(low, Lanes::Mul(index, steps));
        // A NaN level (from a NaN value) becomes lo here.
        level = Lanes::Min(Lanes::Max(level, low), high);
        const Floats diff = Lanes::Sub(v, level);
        sums = Lanes::Add(sums, Lanes::Mul(w, Lanes::Mul(diff, diff)));
    }
    candidatelanes::SumLanes<Lanes>(sums, errors);
}

}  // namespace

float RampErrorSse2(const float* values, const float* weights, int n, int points, float lo,
                    float hi)
{
    float error;
    RampErrors<candidatelanes::OneCandidate>(values, weights, n, points, &lo, &hi, &error);
    return error;
}

void RampErrorPairSse2(const float* values, const float* weights, int n, int points,
                       const float* lo, const float* hi, float* errors)
{
#if defined(__AVX2__)
    RampErrors<candidatelanes::TwoCandidates>(values, weights, n, points, lo, hi, errors);
#else
    for (int m = 0; m < 2; ++m) {
        RampErrors<candidatelanes::OneCandidate>(values, weights, n, points, lo + m, hi + m,
                                                 errors + m);
    }
#endif
}

#else

// Without SSE2 the flag falls back to the scalar routine.
float RampErrorSse2(const float* values, const float* weights, int n, int points, float lo,
                    float hi)
{
    return RampErrorScalar(values, weights, n, points, lo, hi, __builtin_inff());
}

void RampErrorPairSse2(const float* values, const float* weights, int n, int points,
                       const float* lo, const float* hi, float* errors)
{
    for (int m = 0; m < 2; ++m) {
        errors[m] = RampErrorScalar(values, weights, n, points, lo[m], hi[m], __builtin_inff());
    }
}

#endif

TEXCONV_SIMD_BUILD_END
}  // namespace texconv
