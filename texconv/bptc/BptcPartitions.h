// The tables the BPTC formats (BC6H and BC7) share: which subset each pixel of
// a 4x4 block belongs to under each of the 64 two-subset and 64 three-subset
// partitions (pixel i at row i / 4, column i % 4), the anchor pixels whose
// index drops its top bit, and the 6-bit interpolation weights of 2-, 3- and
// 4-bit indices. Subset 0's anchor is always pixel 0.
#pragma once

#include <cstdint>

namespace texconv {
namespace bptc {

extern const uint8_t kPartitions2[64][16];
extern const uint8_t kPartitions3[64][16];
extern const uint8_t kAnchor2[64];        // anchor of subset 1, two subsets
extern const uint8_t kAnchor3Second[64];  // anchor of subset 1, three subsets
extern const uint8_t kAnchor3Third[64];   // anchor of subset 2, three subsets
extern const uint8_t kWeights2[4];
extern const uint8_t kWeights3[8];
extern const uint8_t kWeights4[16];

}  // namespace bptc
}  // namespace texconv
