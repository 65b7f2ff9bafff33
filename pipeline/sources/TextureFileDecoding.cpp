// DecodeTextureFile of Pipeline.h: every level of a texture file, decoded.
#include "Pipeline.h"
#include "textures/TextureOpening.h"

DecodedTextureFile DecodeTextureFile(const std::string& path)
{
    const std::unique_ptr<StoredTexture> texture = OpenStoredTexture(path);
    const TextureLayout& layout = texture->Layout();
    DecodedTextureFile decoded;
    decoded.storedFormat = layout.format;
    decoded.storesAlpha = layout.storesAlpha;
    for (uint32_t level = 0; level < layout.levelCount; ++level) {
        ImageIndex first;
        first.level = level;
        decoded.levels.push_back(texture->DecodeImage(first));
    }
    return decoded;
}
