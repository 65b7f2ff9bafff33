// How BC7 turns stored endpoint bits into 8-bit values and interpolates them.
#pragma once

#include <cstdint>

#include "texconv/bptc/BptcPartitions.h"

namespace texconv {
namespace bc7 {

// An endpoint channel of `bits` stored bits, with the p-bit below them when
// the mode has one, widened to 8 bits by repeating its top bits.
inline int Unquantise(int value, int pBit, int bits, bool hasPBit)
{
    if (hasPBit) {
        value = (value << 1) | pBit;
        ++bits;
    }
    if (bits >= 8) return value;
    value <<= 8 - bits;
    return value | (value >> bits);
}

inline int Interpolate(int e0, int e1, int weight) { return ((64 - weight) * e0 + weight * e1 + 32) >> 6; }

inline const uint8_t* WeightsOf(int indexBits)
{
    return indexBits == 2 ? bptc::kWeights2 : indexBits == 3 ? bptc::kWeights3 : bptc::kWeights4;
}

}  // namespace bc7
}  // namespace texconv
