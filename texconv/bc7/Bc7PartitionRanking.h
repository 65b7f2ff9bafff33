// Which partitions of a block deserve a full fit: each partition is scored by
// how far its subsets' pixels lie from the best line through each subset.
#pragma once

#include <cstdint>

#include "texconv/bc7/Bc7PartitionMasks.h"

namespace texconv {
namespace bc7 {

// pixels: 16 x 4 values 0..255 (red, green, blue, alpha); weights: 4, with
// alpha's 0 to leave it out. Scores partitions 0..count-1 of `subsets`
// subsets and writes the `keep` best, best first (ties: lower number first).
void RankPartitions(const PartitionMasks& masks, const float* pixels, const float* weights, int subsets,
                    int count, int keep, uint8_t* best);

}  // namespace bc7
}  // namespace texconv
