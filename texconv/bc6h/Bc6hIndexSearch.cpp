#include "texconv/bc6h/Bc6hIndexSearch.h"

#include <cstring>

#include "texconv/bc6h/Bc6hValues.h"
#include "texconv/bptc/BptcPartitions.h"

namespace texconv {
namespace bc6h {

void ChooseIndicesScalar(const PaletteLanes& palette, const BlockTarget& target, uint8_t* indices)
{
    for (uint32_t p = 0; p < 16; ++p) {
        const uint32_t region = (palette.secondRegion >> p) & 1u;
        const float(*entries)[16] = palette.channel[region];
        const uint32_t candidates = p == palette.anchors[region] ? palette.count / 2 : palette.count;
        float best = 0;
        uint32_t chosen = 0;
        for (uint32_t i = 0; i < candidates; ++i) {
            const float dr = entries[0][i] - target.lanes[0][p];
            const float dg = entries[1][i] - target.lanes[1][p];
            const float db = entries[2][i] - target.lanes[2][p];
            const float error = (dr * dr + dg * dg) + db * db;
            if (i == 0 || error < best) {
                best = error;
                chosen = i;
            }
        }
        indices[p] = static_cast<uint8_t>(chosen);
    }
}

IndexSearch::IndexSearch(const int32_t* endpoints, uint32_t regions, uint32_t secondRegion, uint32_t anchor,
                         bool isSigned)
{
    const uint32_t indexBits = regions == 2 ? 3 : 4;
    lanes.count = 1u << indexBits;
    lanes.secondRegion = regions == 2 ? secondRegion : 0;
    lanes.anchors[0] = 0;
    lanes.anchors[1] = regions == 2 ? anchor : 0;
    const uint8_t* weights = indexBits == 3 ? bptc::kWeights3 : bptc::kWeights4;
    for (uint32_t r = 0; r < regions; ++r) {
        const int32_t* ends = &endpoints[6 * r];
        for (uint32_t i = 0; i < lanes.count; ++i) {
            for (int c = 0; c < 3; ++c) {
                const int32_t value = Interpolate(ends[c], ends[3 + c], weights[i]);
                palette[r][i][c] = HalfToOrdered(FinishUnquantise(value, isSigned));
                lanes.channel[r][c][i] = static_cast<float>(palette[r][i][c]);
            }
        }
    }
    // A single region's pixels all read palette 0; palette 1 is cleared so
    // that the SIMD search, which loads it for every lane, reads defined values.
    if (regions == 1) std::memset(lanes.channel[1], 0, sizeof lanes.channel[1]);
}

uint64_t IndexSearch::Choose(const BlockTarget& target, uint8_t* indices, SimdPath path) const
{
    switch (path) {
    case SimdPath::kAvx2: avx2::ChooseIndicesSse2(lanes, target, indices); break;
    case SimdPath::kSse2: ChooseIndicesSse2(lanes, target, indices); break;
    default: ChooseIndicesScalar(lanes, target, indices); break;
    }
    uint64_t total = 0;
    for (uint32_t p = 0; p < 16; ++p) {
        const int32_t* entry = palette[(lanes.secondRegion >> p) & 1u][indices[p]];
        const int32_t* want = target.ordered[p];
        for (int c = 0; c < 3; ++c) {
            const int64_t d = entry[c] - want[c];
            total += static_cast<uint64_t>(d * d);
        }
    }
    return total;
}

}  // namespace bc6h
}  // namespace texconv
