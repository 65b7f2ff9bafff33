#include "texconv/bc7/Bc7PartitionMasks.h"

#include "texconv/bptc/BptcPartitions.h"

namespace texconv {
namespace bc7 {

PartitionMasks MakePartitionMasks()
{
    PartitionMasks masks{};
    for (int p = 0; p < 64; ++p) {
        for (int i = 0; i < 16; ++i) {
            const uint16_t bit = uint16_t(1u << i);
            if (bptc::kPartitions2[p][i] == 1) masks.two[p] = uint16_t(masks.two[p] | bit);
            const int s = bptc::kPartitions3[p][i];
            if (s != 0) masks.three[p][s - 1] = uint16_t(masks.three[p][s - 1] | bit);
        }
    }
    return masks;
}

}  // namespace bc7
}  // namespace texconv
