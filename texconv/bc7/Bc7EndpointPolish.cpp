#include "texconv/bc7/Bc7EndpointPolish.h"

namespace texconv {
namespace bc7 {
namespace {

// How a step of a channel moves the two endpoints, and whether channels may
// step on their own or only all together.
struct MoveKind {
    int first;
    int second;
    bool apart;
};

constexpr MoveKind kKinds[4] = {{1, 0, true}, {0, 1, true}, {1, 1, false}, {-1, 1, false}};

// Whether the channels in `stepping` (a mask of the `count` active ones) are
// tried together. Steps in one direction only: mixed ones found nothing more.
// With four channels, moving apart means one channel or all: the pairs and
// triples cost more than they find.
bool Tried(const MoveKind& kind, int stepping, int count)
{
    const int all = (1 << count) - 1;
    if (stepping == all) return true;
    if (!kind.apart) return false;
    return count < 4 || (stepping & (stepping - 1)) == 0;
}

}  // namespace

void PolishEndpoints(const SubsetPixels& pixels, const FitTarget& target, const float* weights, int rounds,
                     SimdPath path, EndpointFit& fit)
{
    int active[4];
    int count = 0;
    for (int c = 0; c < 4; ++c) {
        if (target.bits[c] != 0 && !target.forced[c]) active[count++] = c;
    }
    if (count == 0) return;
    const int masks = 1 << count;
    for (int round = 0; round < rounds; ++round) {
        bool improved = false;
        for (const MoveKind& kind : kKinds) {
            EndpointFit best = fit;
            for (int m = 2; m < 2 * masks; ++m) {
                const int step = (m & 1) != 0 ? 1 : -1;
                const int stepping = m >> 1;
                if (!Tried(kind, stepping, count)) continue;
                EndpointFit candidate = fit;
                bool inside = true;
                for (int k = 0; k < count; ++k) {
                    if ((stepping & (1 << k)) == 0) continue;
                    const int c = active[k];
                    const int q0 = fit.q[0][c] + kind.first * step;
                    const int q1 = fit.q[1][c] + kind.second * step;
                    const int top = (1 << target.bits[c]) - 1;
                    inside = inside && q0 >= 0 && q0 <= top && q1 >= 0 && q1 <= top;
                    candidate.q[0][c] = uint8_t(q0);
                    candidate.q[1][c] = uint8_t(q1);
                }
                if (!inside) continue;
                MeasureEndpoints(pixels, target, weights, path, candidate);
                if (candidate.error < best.error) best = candidate;
            }
            if (best.error < fit.error) {
                fit = best;
                improved = true;
            }
        }
        if (!improved) break;
    }
}

}  // namespace bc7
}  // namespace texconv
