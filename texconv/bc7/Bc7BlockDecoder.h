// Decoding of BC7 blocks, exact to the format: every block gives the same
// bytes on every decoder that follows the format's definition.
#pragma once

#include <cstdint>

#include "texconv/bc7/Bc7Block.h"

namespace texconv {
namespace bc7 {

// rgba: 16 pixels of red, green, blue, alpha. The reserved mode decodes to
// transparent black.
void DecodeBlock(const uint8_t* bytes, uint8_t* rgba);

// The pixels of a block already taken apart.
void ReconstructBlock(const Block& block, uint8_t* rgba);

}  // namespace bc7
}  // namespace texconv
