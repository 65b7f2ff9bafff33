#include "StoredTextureLevel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "DdsFile.h"
#include "InputFailure.h"
#include "Ktx2TextureFile.h"
#include "MipbakeTextureFile.h"

namespace {

constexpr char kMipbakeMagic[4] = {'M', 'B', 'A', 'K'};
// The first bytes of KTX 2.0's identifier.
constexpr char kKtx2Magic[4] = {'\xAB', 'K', 'T', 'X'};

}  // namespace

StoredKind KindOfFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw InputFailure(std::strerror(errno));
    char magic[4] = {};
    const bool read = pread(fd, magic, 4, 0) == 4;
    close(fd);
    if (read && std::memcmp(magic, kMipbakeMagic, 4) == 0) return StoredKind::Mipbake;
    if (read && std::memcmp(magic, kKtx2Magic, 4) == 0) return StoredKind::Ktx2;
    return StoredKind::Dds;
}

namespace {

void CheckLevel(uint32_t level, uint32_t count)
{
    if (level >= count) {
        throw InputFailure("has no level " + std::to_string(level) + " (levels 0 to " + std::to_string(count - 1) +
                           ")");
    }
}

}  // namespace

bool IsStoredTextureMagic(const char magic[4])
{
    return std::memcmp(magic, "DDS ", 4) == 0 || std::memcmp(magic, kMipbakeMagic, 4) == 0 ||
           std::memcmp(magic, kKtx2Magic, 4) == 0;
}

StoredTextureLevel DecodeStoredTextureLevel(const std::string& path, uint32_t level)
{
    StoredTextureLevel stored;
    const StoredKind kind = KindOfFile(path);
    if (kind == StoredKind::Ktx2) {
        const Ktx2TextureFile file(path);
        const Ktx2Info& info = file.Info();
        CheckLevel(level, info.LevelCount);
        stored.texture = file.DecodeLevelTexture(level);
        stored.storedFormat = info.Format;
        return stored;
    }
    if (kind == StoredKind::Mipbake) {
        // RGB levels, or BC1 levels compressed from opaque pixels.
        const MipbakeTextureFile file(path);
        CheckLevel(level, file.LevelCount());
        stored.texture = file.DecodeLevelTexture(level);
        stored.storesAlpha = false;
        return stored;
    }
    const DdsFile file(path);
    const DdsInfo& info = file.Info();
    CheckLevel(level, info.LevelCount);
    stored.texture = file.DecodeLevelTexture(level);
    stored.storedFormat = info.Format;
    stored.storesAlpha = !(info.Conversion & DDS_CONVERT_SET_OPAQUE);
    return stored;
}

uint32_t StoredTextureLevelCount(const std::string& path)
{
    const StoredKind kind = KindOfFile(path);
    if (kind == StoredKind::Ktx2) return Ktx2TextureFile(path).Info().LevelCount;
    if (kind == StoredKind::Mipbake) return MipbakeTextureFile(path).LevelCount();
    return DdsFile(path).Info().LevelCount;
}
