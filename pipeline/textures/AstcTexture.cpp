#include "AstcTexture.h"

#include <cstring>

#include "InputFailure.h"

AstcTexture::AstcTexture(TextureBytes fileBytes) : bytes(std::move(fileBytes))
{
    info.StructSize = sizeof(info);
    const AstcFileResult result = ReadAstcFileInfo(bytes.Data(), bytes.Size(), &info);
    if (result == AstcFileTrailingData)
        throw InputFailure("damaged .astc file: " + std::to_string(info.TrailingSize) + " bytes after the last block");
    if (result != AstcFileOk)
        throw InputFailure(std::string("unreadable .astc file: ") + GetAstcFileResultMessage(result));
    if (info.Format < 0) {
        throw InputFailure("unsupported: .astc file of " + std::to_string(info.BlockWidth) + "x" +
                           std::to_string(info.BlockHeight) + "x" + std::to_string(info.BlockDepth) +
                           " blocks, depth " + std::to_string(info.Depth) + " (texconv reads 2D ASTC only)");
    }
    layout.container = "astc";
    layout.format = info.Format;
    layout.width = info.Width;
    layout.height = info.Height;
    layout.levelCount = 1;
    layout.levels.push_back({info.Width, info.Height, 1});
}

OwnedTexture AstcTexture::ReadStored(const ImageIndex&) const
{
    OwnedTexture texture = AllocateTexture(info.Width, info.Height, info.Format);
    if (texture.desc.DataSize != info.DataSize) throw InputFailure("unreadable .astc file: wrong block count");
    std::memcpy(texture.data.get(), bytes.Data() + info.DataOffset, info.DataSize);
    return texture;
}
