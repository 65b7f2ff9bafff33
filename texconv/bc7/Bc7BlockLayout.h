// Packing and unpacking of the 128 bits of a BC7 block.
#pragma once

#include <cstdint>

#include "texconv/bc7/Bc7Block.h"

namespace texconv {
namespace bc7 {

// Every bit pattern unpacks; the reserved mode gives mode -1 and nothing else.
void UnpackBlock(const uint8_t* bytes, Block& block);

// Writes all 16 bytes. The anchor indices must have their top bit clear.
void PackBlock(const Block& block, uint8_t* bytes);

// The pixel whose index in subset s drops its top bit.
int AnchorOf(int subsets, int partition, int subset);

// The subset of pixel i.
int SubsetOf(int subsets, int partition, int i);

}  // namespace bc7
}  // namespace texconv
