#include "texconv/bc1to5/blockcomp/FastAlphaFit.h"

#include "texconv/bc1to5/blockcomp/AlphaLeastSquares.h"

namespace texconv {
namespace {

void Consider(const AlphaBlockValues& values, AlphaCandidate candidate, ScoredAlphaCandidate& best)
{
    const ScoredAlphaCandidate s = ScoreAlphaCandidate(values, candidate);
    if (s.fit.error < best.fit.error) best = s;
}

// Values nearer to 0 or 255 than to the next level stay with the fixed entries.
bool IsInterior(float v) { return v > 0.5f && v < 254.5f; }

}  // namespace

ScoredAlphaCandidate FastAlphaFit::Fit(const AlphaBlockValues& values)
{
    const int32_t low = NearestAlphaLevel(values.low);
    const int32_t high = NearestAlphaLevel(values.high);
    const AlphaCandidate eight = OrderForRamp(low, high, true);
    ScoredAlphaCandidate best = ScoreAlphaCandidate(values, eight);
    if (best.fit.error == 0.0f) return best;

    AlphaCandidate refitted;
    if (RefitAlphaEndpoints(values, eight, best.fit.index, refitted)) Consider(values, refitted, best);

    if (!IsInterior(values.low) || !IsInterior(values.high)) {
        float innerLow = 255.0f;
        float innerHigh = 0.0f;
        for (float v : values.value) {
            if (!IsInterior(v)) continue;
            innerLow = v < innerLow ? v : innerLow;
            innerHigh = v > innerHigh ? v : innerHigh;
        }
        if (innerLow <= innerHigh) {
            const int32_t lo = NearestAlphaLevel(innerLow);
            int32_t hi = NearestAlphaLevel(innerHigh);
            if (hi == lo) hi = lo + 1;  // equal endpoints would lose the fixed entries
            Consider(values, OrderForRamp(lo, hi, false), best);
        } else {
            Consider(values, OrderForRamp(128, 129, false), best);
        }
    }
    return best;
}

}  // namespace texconv
