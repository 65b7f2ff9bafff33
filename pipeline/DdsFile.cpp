#include "DdsFile.h"

#include <memory>
#include <new>

#include "DecodeProtocol.h"
#include "BitmapRows.h"
#include "DdsFormatText.h"
#include "HighDynamicRange.h"
#include "InputFailure.h"

namespace {

std::unique_ptr<uint8_t[]> Allocate(size_t size)
{
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[size]);
    if (!memory) throw InputFailure("out of memory");
    return memory;
}

}  // namespace

DdsFile::DdsFile(const std::string& path) : file(path)
{
    info.StructSize = sizeof(info);
    DdsDamage damage = {};
    damage.StructSize = sizeof(damage);
    const DdsResult result = ReadDdsInfoDetailed(file.Data(), file.Size(), &info, &damage);
    if (result != DdsOk) {
        if (damage.Part == DDS_DAMAGE_DXGI_FORMAT)
            throw InputFailure("unsupported: " + DxgiFormatText(static_cast<uint32_t>(damage.Found)));
        throw InputFailure(std::string("unreadable DDS file: ") + GetDdsResultMessage(result));
    }
    if (!SidesWithinLimit(info.Width, info.Height)) {
        throw InputFailure("image too large (" + std::to_string(info.Width) + "x" + std::to_string(info.Height) +
                           "): sides may be at most " + std::to_string(kMaxImageSide) + " pixels");
    }
}

int32_t DdsFile::DecodedFormat() const { return DecodedFormatOf(info.Format); }

FreeImageHandle DdsFile::DecodeLevel(uint32_t level) const { return BitmapFromTopDownRows(DecodeLevelTexture(level).desc); }

OwnedTexture DdsFile::DecodeImageTexture(uint32_t image, uint32_t level, uint32_t slice) const
{
    const DdsLevelInfo& stored = info.Levels[level];
    std::unique_ptr<uint8_t[]> blocks = Allocate(stored.Size);
    const DdsResult read = ReadDdsImage(&info, file.Data(), file.Size(), image, level, slice, blocks.get(), stored.Size);
    if (read != DdsOk) throw InputFailure(std::string("unreadable DDS level: ") + GetDdsResultMessage(read));

    TextureDesc source = {sizeof(TextureDesc), stored.Width, stored.Height, 0, info.Format, stored.Size,
                          blocks.get()};
    OwnedTexture decoded;
    decoded.desc = {sizeof(TextureDesc), stored.Width, stored.Height, 0, DecodedFormat(), 0, nullptr};
    decoded.desc.DataSize = GetTextureDataSize(&decoded.desc);
    if (decoded.desc.DataSize == 0) throw InputFailure("DDS level too large");
    decoded.data = Allocate(decoded.desc.DataSize);
    decoded.desc.Data = decoded.data.get();
    const ConvertResult result = ConvertTexture(&source, &decoded.desc, nullptr, nullptr, 0, 0);
    if (result != ConvertOk) throw InputFailure("cannot decode the DDS level (result " + std::to_string(result) + ")");
    return decoded;
}
