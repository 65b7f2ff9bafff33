#include "texconv/blockcomp/BestAlphaFit.h"

#include "texconv/blockcomp/AlphaLeastSquares.h"
#include "texconv/blockcomp/FastAlphaFit.h"

namespace texconv {
namespace {

constexpr int32_t kMaxRounds = 256;
// Moves of the descent: each endpoint by -s, 0 or +s for these s.
constexpr int32_t kMoveSizes[] = {1, 2, 4};

struct Scored {
    AlphaCandidate candidate;
    float error;
};

Scored Score(const AlphaBlockValues& values, AlphaCandidate c)
{
    return {c, AlphaCandidateError(values, c)};
}

Scored Descend(const AlphaBlockValues& values, Scored best)
{
    const bool eight = best.candidate.EightValue() || best.candidate.alpha0 == best.candidate.alpha1;
    for (int32_t round = 0; round < kMaxRounds && best.error > 0.0f; ++round) {
        const Scored before = best;
        AlphaCandidate refitted;
        if (RefitAlphaEndpoints(values, best.candidate, refitted)) {
            const Scored s = Score(values, refitted);
            if (s.error < best.error) best = s;
        }
        const int32_t a = best.candidate.alpha0;
        const int32_t b = best.candidate.alpha1;
        const int32_t lo = a < b ? a : b;
        const int32_t hi = a < b ? b : a;
        for (int32_t size : kMoveSizes) {
            for (int32_t d0 = -size; d0 <= size; d0 += size) {
                for (int32_t d1 = -size; d1 <= size; d1 += size) {
                    const int32_t l = lo + d0;
                    const int32_t h = hi + d1;
                    if ((d0 == 0 && d1 == 0) || l < 0 || h > 255 || l > h) continue;
                    if (l == h && !eight) continue;  // would drop the fixed entries
                    const Scored s = Score(values, OrderForRamp(l, h, eight));
                    if (s.error < best.error) best = s;
                }
            }
        }
        if (!(best.error < before.error)) break;
    }
    return best;
}

}  // namespace

AlphaCandidate BestAlphaFit::Fit(const AlphaBlockValues& values, AlphaCandidate normal)
{
    Scored best = Score(values, normal);
    if (best.error == 0.0f) return normal;
    auto consider = [&](AlphaCandidate start) {
        const Scored s = Descend(values, Score(values, start));
        if (s.error < best.error) best = s;
    };
    const int32_t lo = normal.alpha0 < normal.alpha1 ? normal.alpha0 : normal.alpha1;
    const int32_t hi = normal.alpha0 < normal.alpha1 ? normal.alpha1 : normal.alpha0;
    consider(normal);
    if (lo != hi) consider(OrderForRamp(lo, hi, !normal.EightValue()));
    consider(FastAlphaFit::Fit(values));
    const int32_t low = NearestAlphaLevel(values.low);
    const int32_t high = NearestAlphaLevel(values.high);
    if (low != high) {
        consider(OrderForRamp(low, high, true));
        consider(OrderForRamp(low, high, false));
    }
    return best.candidate;
}

}  // namespace texconv
