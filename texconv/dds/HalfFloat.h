// IEEE binary16 values, as uncompressed float layouts store them.
#pragma once

#include <cstdint>

namespace texconv {
namespace dds {

// The exact float of a half (subnormals, infinities and NaNs kept).
float HalfToFloat(uint16_t half);

}  // namespace dds
}  // namespace texconv
