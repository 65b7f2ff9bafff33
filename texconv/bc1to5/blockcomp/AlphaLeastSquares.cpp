#include "texconv/bc1to5/blockcomp/AlphaLeastSquares.h"

namespace texconv {

bool RefitAlphaEndpoints(const AlphaBlockValues& values, AlphaCandidate candidate, const uint8_t* indices,
                         AlphaCandidate& refitted)
{
    if (candidate.alpha0 == candidate.alpha1) return false;
    const bool eight = candidate.EightValue();
    const int32_t steps = eight ? 7 : 5;
    float aa = 0.0f, ab = 0.0f, bb = 0.0f, xa = 0.0f, xb = 0.0f;
    for (int32_t i = 0; i < 16; ++i) {
        const float v = values.value[i];
        const int32_t index = indices[i];
        if (!eight && index >= 6) continue;  // the fixed 0 or 255
        // Position along the ramp from alpha0 (0) to alpha1 (steps).
        const int32_t position = index == 0 ? 0 : (index == 1 ? steps : index - 1);
        const float t = float(position) / float(steps);
        const float s = 1.0f - t;
        aa += s * s;
        ab += s * t;
        bb += t * t;
        xa += s * v;
        xb += t * v;
    }
    const float det = aa * bb - ab * ab;
    if (!(det > 1e-3f)) return false;
    const float first = (bb * xa - ab * xb) / det;
    const float second = (aa * xb - ab * xa) / det;
    const int32_t a = NearestAlphaLevel(first);
    const int32_t b = NearestAlphaLevel(second);
    refitted = OrderForRamp(a < b ? a : b, a < b ? b : a, eight);
    return true;
}

}  // namespace texconv
