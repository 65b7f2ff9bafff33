// A BC7 block taken apart: the fields of its mode, before unquantisation.
#pragma once

#include <cstdint>

namespace texconv {
namespace bc7 {

struct Block {
    int mode;           // 0..7; -1 for the reserved mode (first byte 0)
    int partition;      // 0 for one-subset modes
    int rotation;       // 0: none; 1, 2, 3: alpha exchanged with red, green, blue
    int indexSelection; // mode 4: 1 gives colour the 3-bit indices
    // endpoints[subset][end][channel]: the stored bits, red, green, blue, alpha.
    uint8_t endpoints[3][2][4];
    uint8_t pBits[3][2];  // per endpoint; for shared p-bits both ends hold the subset's bit
    uint8_t indices[16];
    uint8_t secondaryIndices[16];
};

}  // namespace bc7
}  // namespace texconv
