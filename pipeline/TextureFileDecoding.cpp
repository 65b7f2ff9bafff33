#include "Pipeline.h"
#include "StoredTextureLevel.h"

DecodedTextureFile DecodeTextureFile(const std::string& path)
{
    DecodedTextureFile decoded;
    const uint32_t count = StoredTextureLevelCount(path);
    for (uint32_t level = 0; level < count; ++level) {
        StoredTextureLevel stored = DecodeStoredTextureLevel(path, level);
        decoded.storedFormat = stored.storedFormat;
        decoded.storesAlpha = stored.storesAlpha;
        decoded.levels.push_back(std::move(stored.texture));
    }
    return decoded;
}
