#include "MipbakeLevelTexture.h"

#include <algorithm>
#include <new>
#include <string>

#include "InputFailure.h"

namespace {

// A FormatRGBA8 texture of these sides with its own memory.
OwnedTexture NewBgraTexture(uint32_t width, uint32_t height)
{
    OwnedTexture texture;
    texture.desc = {sizeof(TextureDesc), width, height, 0, FormatRGBA8, 0, nullptr};
    texture.desc.DataSize = GetTextureDataSize(&texture.desc);
    if (texture.desc.DataSize == 0) throw std::bad_alloc();
    texture.data.reset(new uint8_t[texture.desc.DataSize]);
    texture.desc.Data = texture.data.get();
    return texture;
}

void FlipRows(OwnedTexture& texture)
{
    const size_t rowBytes = size_t{texture.desc.Width} * 4;
    uint8_t* rows = texture.data.get();
    for (uint32_t top = 0, bottom = texture.desc.Height; top + 1 < bottom; ++top, --bottom) {
        uint8_t* upper = rows + top * rowBytes;
        std::swap_ranges(upper, upper + rowBytes, rows + (bottom - 1) * rowBytes);
    }
}

}  // namespace

OwnedTexture DecodeMipbakeLevelTexture(const MipbakeFile& file, size_t index, const uint8_t* fileData)
{
    const MipbakeLevel& level = file.levels.at(index);
    const uint8_t* data = fileData + level.offset;
    OwnedTexture texture = NewBgraTexture(level.width, level.height);
    if (file.content == MipbakeContent::Bc1) {
        // Bottom-up block rows with bottom-up rows inside each block are the
        // blocks of the upside-down picture.
        const TextureDesc blocks = {sizeof(TextureDesc), level.width, level.height, 0, FormatBC1,
                                    static_cast<uint32_t>(level.size), const_cast<uint8_t*>(data)};
        const ConvertResult result = ConvertTexture(&blocks, &texture.desc, nullptr, nullptr, 0, 0);
        if (result != ConvertOk) {
            throw InputFailure("cannot decode the mipbake level (result " + std::to_string(result) + ")");
        }
    } else {
        uint8_t* to = texture.data.get();
        for (size_t p = 0; p < size_t{level.width} * level.height; ++p, data += 3, to += 4) {
            to[0] = data[2];
            to[1] = data[1];
            to[2] = data[0];
            to[3] = 255;
        }
    }
    FlipRows(texture);
    return texture;
}

