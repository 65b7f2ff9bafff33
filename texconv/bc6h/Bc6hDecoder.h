// Decoding one BC6H block into half floats.
#pragma once

#include <cstdint>

namespace texconv {
namespace bc6h {

// The 16 pixels of the block as half bits, red, green, blue per pixel,
// row-major. A block of a reserved mode decodes to zero everywhere.
void DecodeBlock(const uint8_t* block, bool isSigned, uint16_t* halves);

}  // namespace bc6h
}  // namespace texconv
