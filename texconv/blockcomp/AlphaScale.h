// Scale between bytes and the unit range used by the alpha compressor.
#pragma once

namespace texconv {

// The float nearest to 1/255 (bit pattern 0x3B808081).
inline constexpr float kByteToUnit = 1.0f / 255.0f;

}  // namespace texconv
