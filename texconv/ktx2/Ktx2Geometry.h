// Sides, level counts and byte counts of a KTX2 texture's levels.
#pragma once

#include <cstdint>

#include "texconv/LevelSide.h"

namespace texconv {
namespace ktx2 {

using texconv::LevelSide;

// floor(log2(the largest side)) + 1, the levels of a full chain to 1x1x1.
uint32_t FullLevelCount(uint32_t width, uint32_t height, uint32_t depth);

// What one level holds.
struct LevelShape {
    int32_t format;
    uint32_t width;
    uint32_t height;  // 1 for a 1D texture
    uint32_t depth;   // slices of this level, 1 for 2D
    uint32_t images;  // layers times faces
};

// Bytes of a level in the library's layout; 0 when one slice exceeds 32 bits
// or the whole would pass 2^62.
uint64_t LevelBytes(const LevelShape& shape);

// The least common multiple of a texel block's bytes and 4, where a level
// starts in a file without supercompression.
uint32_t LevelAlignment(uint32_t blockBytes);

}  // namespace ktx2
}  // namespace texconv
