// Encoding one 4x4 block as BC6H.
#pragma once

#include <cstdint>

#include "texconv/simd/SimdPath.h"

namespace texconv {
namespace bc6h {

// How much of the mode and partition space the encoder searches.
enum class SearchLevel : int32_t {
    Fast,    // one region alone where it holds the block closely, else also the
             // most promising partition; no endpoint refinement
    Normal,  // the two most promising partitions, refined endpoints
    Best,    // every partition, more refinement, endpoint nudging
};

// Encodes 64 floats (red, green, blue, alpha per pixel, alpha ignored) into
// the 16-byte block. Errors are measured between half bit patterns, which
// grow with the logarithm of the value, so dark pixels count as much as
// bright ones. The unsigned kind stores negative values and NaN as 0.
// `path` picks the build of the index search; every path gives the same block.
void EncodeBlock(const float* pixels, bool isSigned, SearchLevel level, SimdPath path, uint8_t* block);

}  // namespace bc6h
}  // namespace texconv
