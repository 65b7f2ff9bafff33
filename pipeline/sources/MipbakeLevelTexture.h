// Decoding of one level of a mipbake file (.mbu or .mbc) into a texture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "BitmapRows.h"
#include "MipbakeFile.h"

// Level `index` (one of file.levels) of a mipbake file whose bytes are at
// fileData: its RGB rows or BC1 blocks, stored bottom-up, as a FormatRGBA8
// texture, top row first, alpha 255. Throws std::bad_alloc without memory.
// (InputFailure should the library refuse the blocks.)
OwnedTexture DecodeMipbakeLevelTexture(const MipbakeFile& file, size_t index, const uint8_t* fileData);
