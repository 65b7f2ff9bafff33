#include "MipbakeTexture.h"

#include "InputFailure.h"
#include "MipbakeLevelTexture.h"

MipbakeTexture::MipbakeTexture(TextureBytes fileBytes)
    : bytes(std::move(fileBytes)), file(ReadMipbakeFile(bytes.Data(), bytes.Size()))
{
    if (file.levels.empty()) throw InputFailure("unreadable mipbake file: " + file.verdict.problem);
    const bool rgb = file.content == MipbakeContent::Rgb;
    layout.container = rgb ? "mbu" : "mbc";
    layout.format = rgb ? FormatRGBA8 : FormatBC1;
    layout.width = file.width;
    layout.height = file.height;
    layout.levelCount = file.levelCount;
    for (uint32_t level = 0; level < file.levelCount; ++level) {
        const uint32_t width = level < 32 ? file.width >> level : 0, height = level < 32 ? file.height >> level : 0;
        layout.levels.push_back({width == 0 ? 1 : width, height == 0 ? 1 : height, 1});
    }
    // RGB levels, or BC1 levels compressed from opaque pixels.
    layout.storesAlpha = false;
}

OwnedTexture MipbakeTexture::ReadStored(const ImageIndex& at) const
{
    if (at.level >= file.levels.size()) {
        throw InputFailure("unreadable mipbake level " + std::to_string(at.level) + ": " + file.verdict.problem);
    }
    return DecodeMipbakeLevelTexture(file, at.level, bytes.Data());
}
