// A level cut into stripes of whole block rows, so that the blocks of one
// level are compressed by several threads: every block is compressed on its
// own, so the stripes together give exactly the bytes of one call on the
// whole level.
#pragma once

#include <cstdint>
#include <vector>

#include "texconv/texconv.h"

struct TextureStripe {
    uint32_t firstRow;  // pixel row, a multiple of 4
    uint32_t rows;
    uint64_t blocks;    // 4x4 blocks in the stripe
};

// Stripes of about targetBlocks blocks each (at least one block row).
std::vector<TextureStripe> CutIntoStripes(uint32_t width, uint32_t height, uint64_t targetBlocks);

// The part of a texture (uncompressed or blocks) a stripe covers.
TextureDesc StripeOf(const TextureDesc& texture, const TextureStripe& stripe);

// 4x4 blocks of a level.
uint64_t BlockCount(uint32_t width, uint32_t height);
