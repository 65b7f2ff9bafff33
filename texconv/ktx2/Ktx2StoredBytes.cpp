#include "texconv/ktx2/Ktx2StoredBytes.h"

#include <cstring>

#include "texconv/dds.h"

namespace texconv {
namespace ktx2 {

void ToStoredBytes(StoredConversion conversion, const uint8_t* source, uint8_t* target, uint64_t size)
{
    if (size != 0 && source != target) std::memmove(target, source, size);
    switch (conversion) {
    case StoredConversion::None:
        return;
    case StoredConversion::SwapRedBlue:
        for (uint64_t i = 0; i + 4 <= size; i += 4) {
            const uint8_t first = target[i];
            target[i] = target[i + 2];
            target[i + 2] = first;
        }
        return;
    case StoredConversion::ExchangeBC5Halves:
        // DDS stores this format the same way; its level writer exchanges the
        // halves of every block, in place, 16-byte blocks at a time.
        for (uint64_t at = 0; at < size;) {
            const uint64_t left = size - at;
            const uint32_t chunk = left > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(left);
            WriteDdsLevel(FormatBC5GR, target + at, target + at, chunk);
            at += chunk;
        }
        return;
    }
}

}  // namespace ktx2
}  // namespace texconv
