// Sides and byte counts of the levels of a mipmap chain.
#pragma once

#include <cstdint>

#include "texconv/LevelSide.h"

namespace texconv {
namespace dds {

using texconv::LevelSide;

// Bytes of one level in the library's (and the file's) layout, rows packed;
// 0 when they do not fit in 32 bits or the format is unknown.
uint32_t LevelDataSize(int32_t format, uint32_t width, uint32_t height);

}  // namespace dds
}  // namespace texconv
