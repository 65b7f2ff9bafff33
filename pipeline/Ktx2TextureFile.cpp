#include "Ktx2TextureFile.h"

#include <memory>
#include <new>

#include "DecodeProtocol.h"
#include "HighDynamicRange.h"
#include "InputFailure.h"

namespace {

std::unique_ptr<uint8_t[]> Allocate(uint64_t size)
{
    std::unique_ptr<uint8_t[]> memory(size > SIZE_MAX ? nullptr : new (std::nothrow) uint8_t[size]);
    if (!memory) throw InputFailure("out of memory");
    return memory;
}

}  // namespace

bool InflatesPlausibly(const Ktx2Info& info, const Ktx2LevelInfo& level)
{
    constexpr uint64_t kAllowance = 64u << 20;
    return info.Supercompression == KTX2_SUPERCOMPRESSION_NONE || level.Size <= kAllowance + 1024 * level.StoredSize;
}

Ktx2TextureFile::Ktx2TextureFile(const std::string& path) : file(path)
{
    info.StructSize = sizeof(info);
    const Ktx2Result result = ReadKtx2Info(file.Data(), file.Size(), &info);
    if (result != Ktx2Ok) throw InputFailure(std::string("unreadable KTX2 file: ") + GetKtx2ResultMessage(result));
    const uint32_t height = info.Height == 0 ? 1 : info.Height;
    if (!SidesWithinLimit(info.Width, height)) {
        throw InputFailure("image too large (" + std::to_string(info.Width) + "x" + std::to_string(height) +
                           "): sides may be at most " + std::to_string(kMaxImageSide) + " pixels");
    }
}

OwnedTexture Ktx2TextureFile::DecodeLevelTexture(uint32_t level) const
{
    const Ktx2LevelInfo& stored = info.Levels[level];
    if (!InflatesPlausibly(info, stored))
        throw InputFailure("unreadable KTX2 level: it would inflate " + std::to_string(stored.StoredSize) +
                           " bytes to " + std::to_string(stored.Size));
    std::unique_ptr<uint8_t[]> levelData = Allocate(stored.Size);
    const Ktx2Result read = ReadKtx2Level(&info, file.Data(), file.Size(), level, levelData.get(), stored.Size);
    if (read != Ktx2Ok) throw InputFailure(std::string("unreadable KTX2 level: ") + GetKtx2ResultMessage(read));

    TextureDesc source = {sizeof(TextureDesc), stored.Width, stored.Height, 0, info.Format, 0, levelData.get()};
    source.DataSize = GetTextureDataSize(&source);
    OwnedTexture decoded;
    decoded.desc = {sizeof(TextureDesc), stored.Width, stored.Height, 0, DecodedFormatOf(info.Format), 0, nullptr};
    decoded.desc.DataSize = GetTextureDataSize(&decoded.desc);
    if (decoded.desc.DataSize == 0 || source.DataSize == 0) throw InputFailure("KTX2 level too large");
    decoded.data = Allocate(decoded.desc.DataSize);
    decoded.desc.Data = decoded.data.get();
    const ConvertResult result = ConvertTexture(&source, &decoded.desc, nullptr, nullptr, 0, 0);
    if (result != ConvertOk) throw InputFailure("cannot decode the KTX2 level (result " + std::to_string(result) + ")");
    return decoded;
}
