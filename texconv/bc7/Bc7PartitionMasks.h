// The partitions as bit masks (bit i: pixel i), for loops that visit only the
// pixels of one subset. Built once per texture from the shared tables.
#pragma once

#include <cstdint>

namespace texconv {
namespace bc7 {

struct PartitionMasks {
    uint16_t two[64];       // subset 1 of each two-subset partition
    uint16_t three[64][2];  // subsets 1 and 2 of each three-subset partition
};

PartitionMasks MakePartitionMasks();

}  // namespace bc7
}  // namespace texconv
