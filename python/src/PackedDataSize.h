// Bytes of a packed texture (no row padding), as the library counts them;
// 0 when the description is unusable or the size does not fit in 32 bits.
#pragma once

#include <cstdint>

#include "texconv/texconv.h"

inline uint32_t PackedDataSize(uint32_t width, uint32_t height, int32_t format)
{
    const TextureDesc desc{sizeof(TextureDesc), width, height, 0, format, 0, nullptr};
    return GetTextureDataSize(&desc);
}
