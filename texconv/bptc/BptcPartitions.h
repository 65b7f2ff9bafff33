// The partition and weight tables that BC6H and BC7 share: which subset each
// pixel of a 4x4 block belongs to, where each subset's anchor pixel lies
// (its index is stored one bit shorter), and the 6-bit interpolation weights.
#pragma once

#include <cstdint>

namespace texconv {
namespace bptc {

// Subset of each pixel, row-major, for the 64 two-subset and 64 three-subset
// partitions (BC6H uses the first 32 two-subset ones).
extern const uint8_t kPartitions2[64][16];
extern const uint8_t kPartitions3[64][16];

// Anchor pixel of subset 1 in the two-subset partitions, and of subsets 1
// and 2 in the three-subset partitions; subset 0's anchor is always pixel 0.
extern const uint8_t kAnchor2[64];
extern const uint8_t kAnchor3Second[64];
extern const uint8_t kAnchor3Third[64];

// Weight of the second endpoint, out of 64, for 2-, 3- and 4-bit indices.
extern const uint8_t kWeights2[4];
extern const uint8_t kWeights3[8];
extern const uint8_t kWeights4[16];

}  // namespace bptc
}  // namespace texconv
