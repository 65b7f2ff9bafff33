// Sides and byte counts of the levels of a mipmap chain.
#pragma once

#include <cstdint>

namespace texconv {
namespace dds {

// max(1, side >> level)
inline uint32_t LevelSide(uint32_t side, uint32_t level) { return level >= 32 || (side >> level) == 0 ? 1 : side >> level; }

// Bytes of one level in the library's (and the file's) layout, rows packed;
// 0 when they do not fit in 32 bits or the format is unknown.
uint32_t LevelDataSize(int32_t format, uint32_t width, uint32_t height);

}  // namespace dds
}  // namespace texconv
