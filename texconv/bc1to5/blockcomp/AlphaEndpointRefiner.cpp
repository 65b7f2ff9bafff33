#include "texconv/bc1to5/blockcomp/AlphaEndpointRefiner.h"

#include "texconv/bc1to5/blockcomp/AlphaRampError.h"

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
        float candidateLo[9];
        float candidateHi[9];
        for (int k = 0; k < 9; ++k) {
            candidateLo[k] = lo + step * kOffsets[k / 3];
            candidateHi[k] = hi + step * kOffsets[k % 3];
            if (!(candidateLo[k] > lowerLimit)) {
                candidateLo[k] = lowerLimit;
            }
            if (!(candidateHi[k] < upperLimit)) {
                candidateHi[k] = upperLimit;
            }
        }
        // The neighbours two at a time, taken in order.
        for (int k = 0; k < 9; k += 2) {
            const int count = k + 1 < 9 ? 2 : 1;
            float errors[2];
            MeasureRamps(path, values, weights, n, points, candidateLo + k, candidateHi + k, count,
                         best, errors);
            for (int m = 0; m < count; ++m) {
                if (errors[m] < best) {
                    best = errors[m];
                    nextLo = candidateLo[k + m];
                    nextHi = candidateHi[k + m];
                    moved = true;
                }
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
