#include "TextureStripes.h"

uint64_t BlockCount(uint32_t width, uint32_t height) { return uint64_t{(width + 3) / 4} * ((height + 3) / 4); }

std::vector<TextureStripe> CutIntoStripes(uint32_t width, uint32_t height, uint64_t targetBlocks)
{
    const uint64_t blocksPerRow = (width + 3) / 4;
    uint64_t blockRows = targetBlocks / blocksPerRow;
    if (blockRows == 0) blockRows = 1;
    std::vector<TextureStripe> stripes;
    for (uint64_t row = 0; row < height; row += blockRows * 4) {
        const uint64_t rows = row + blockRows * 4 <= height ? blockRows * 4 : height - row;
        stripes.push_back({static_cast<uint32_t>(row), static_cast<uint32_t>(rows), blocksPerRow * ((rows + 3) / 4)});
    }
    return stripes;
}

TextureDesc StripeOf(const TextureDesc& texture, const TextureStripe& stripe)
{
    // Bytes of whole stripes above this one: GetTextureDataSize knows every
    // format's row layout (block rows, or pitch and pixel rows).
    TextureDesc above = texture;
    above.Height = stripe.firstRow;
    const uint32_t offset = stripe.firstRow == 0 ? 0 : GetTextureDataSize(&above);
    TextureDesc part = texture;
    part.Height = stripe.rows;
    part.Data = texture.Data + offset;
    part.DataSize = texture.DataSize - offset;
    return part;
}
