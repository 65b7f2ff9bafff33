#include "texconv/blockcomp/AlphaEndpointRefiner.h"

#include "texconv/blockcomp/AlphaRampError.h"

namespace texconv {

AlphaRampFit RefineAlphaEndpoints(const float* values, const float* weights, int n, int points,
                                  float lo, float hi, float bound, float step, float lowerLimit,
                                  float upperLimit, SimdPath path)
{
    static constexpr float kOffsets[3] = {0.0f, -1.0f, 1.0f};

    float best = bound;
    // Every move lowers best strictly, and a NaN error never compares below
    // it, so the descent ends.
    for (;;) {
        bool moved = false;
        float nextLo = lo;
        float nextHi = hi;
        for (int k = 0; k < 9; ++k) {
            float candidateLo = lo + step * kOffsets[k / 3];
            float candidateHi = hi + step * kOffsets[k % 3];
            if (!(candidateLo > lowerLimit)) {
                candidateLo = lowerLimit;
            }
            if (!(candidateHi < upperLimit)) {
                candidateHi = upperLimit;
            }
            const float error =
                RampError(path, values, weights, n, points, candidateLo, candidateHi, best);
            if (error < best) {
                best = error;
                nextLo = candidateLo;
                nextHi = candidateHi;
                moved = true;
            }
        }
        if (!moved) {
            break;
        }
        lo = nextLo;
        hi = nextHi;
    }
    return {lo, hi, best};
}

}  // namespace texconv
