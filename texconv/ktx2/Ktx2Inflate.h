// Zstandard-supercompressed levels inflated as a stream: a part of a level
// without a buffer for the whole, or a whole level checked without keeping it.
#pragma once

#include <cstdint>

#include "texconv/ktx2.h"

namespace texconv {
namespace ktx2 {

// Inflates the level stored in storedSize bytes at stored, which declares
// levelSize bytes, and puts its bytes [skip, skip + length) at target; the
// bytes before are inflated into a small scratch buffer and dropped. With
// toTheEnd the rest is inflated too (and dropped), and the level must give
// exactly levelSize bytes from exactly storedSize bytes. Ktx2DamagedLevel
// when the data does not inflate so, Ktx2OutOfMemory when no inflation state
// can be had.
Ktx2Result InflateLevelRange(const uint8_t* stored, uint64_t storedSize, uint64_t levelSize, uint64_t skip,
                             uint8_t* target, uint64_t length, bool toTheEnd);

}  // namespace ktx2
}  // namespace texconv
