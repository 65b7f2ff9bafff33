#include "texconv/bc6h/Bc6hIndexSearch.h"

#include "texconv/bc6h/Bc6hValues.h"
#include "texconv/bptc/BptcPartitions.h"

namespace texconv {
namespace bc6h {

IndexSearch::IndexSearch(const int32_t* endpoints, uint32_t indexBits, bool isSigned) : count(1u << indexBits)
{
    const uint8_t* weights = indexBits == 3 ? bptc::kWeights3 : bptc::kWeights4;
    for (uint32_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            const int32_t value = Interpolate(endpoints[c], endpoints[3 + c], weights[i]);
            palette[i][c] = HalfToOrdered(FinishUnquantise(value, isSigned));
        }
    }
}

uint64_t IndexSearch::Choose(const BlockTarget& target, uint32_t mask, uint32_t anchor, uint8_t* indices) const
{
    uint64_t total = 0;
    for (uint32_t p = 0; p < 16; ++p) {
        if (((mask >> p) & 1u) == 0) continue;
        const int32_t* want = target.ordered[p];
        const uint32_t candidates = p == anchor ? count / 2 : count;
        uint64_t best = UINT64_MAX;
        uint32_t chosen = 0;
        for (uint32_t i = 0; i < candidates; ++i) {
            const int64_t d0 = palette[i][0] - want[0];
            const int64_t d1 = palette[i][1] - want[1];
            const int64_t d2 = palette[i][2] - want[2];
            const uint64_t error = static_cast<uint64_t>(d0 * d0 + d1 * d1 + d2 * d2);
            if (error < best) {
                best = error;
                chosen = i;
            }
        }
        indices[p] = static_cast<uint8_t>(chosen);
        total += best;
    }
    return total;
}

}  // namespace bc6h
}  // namespace texconv
