// The ASTC path of ConvertTexture. ASTC's footprints go up to 12x12, so it
// does not fit the block codecs, which work on 4x4 blocks: astcenc encodes
// and decodes whole textures here instead.
#pragma once

#include "texconv/texconv.h"

namespace texconv {

// A conversion between an ASTC format and an uncompressed layout, either way
// (ConvertTexture copies one format to itself before it comes here); the
// half-float layout goes through a float copy.
// Both descriptions are already validated and of equal size.
ConvertResult ConvertAstc(const TextureDesc& source, const TextureDesc& destination,
                          const ConvertOptions* options, ProgressProc progress, uintptr_t user1, uintptr_t user2);

// Encodes an uncompressed source into an ASTC destination on the threads
// OpenMP's settings allow, reporting progress after each row of blocks.
ConvertResult CompressAstc(const TextureDesc& source, const TextureDesc& destination,
                           const ConvertOptions* options, ProgressProc progress, uintptr_t user1, uintptr_t user2);

// Decodes an ASTC source into an uncompressed destination.
ConvertResult DecompressAstc(const TextureDesc& source, const TextureDesc& destination);

}  // namespace texconv
