// Turns level bytes between the library's layout and the one a KTX2 file
// stores; each conversion is its own inverse.
#pragma once

#include <cstdint>

#include "texconv/ktx2/Ktx2Formats.h"

namespace texconv {
namespace ktx2 {

// Converts size bytes from source to target (which may be source).
void ToStoredBytes(StoredConversion conversion, const uint8_t* source, uint8_t* target, uint64_t size);

}  // namespace ktx2
}  // namespace texconv
