// Writing DDS files: the header for a texture description, and each level's
// data in the stored layout.
#include <cstring>

#include "texconv/dds.h"
#include "texconv/dds/DdsLayout.h"
#include "texconv/dds/DdsLevels.h"
#include "texconv/dds/DdsPixelFormats.h"

namespace texconv {
namespace dds {
namespace {

constexpr uint32_t kWritableFlags = DDS_FLAG_SRGB | DDS_FLAG_NORMAL_MAP;

bool IsBlockFormat(int32_t format) { return format >= FormatBC1 && format <= FormatBC7; }

DdsResult CheckDesc(const DdsWriteDesc& desc)
{
    if ((desc.Flags & ~kWritableFlags) != 0) return DdsBadArgument;
    if (desc.TagWordCount > DDS_MAX_TAG_WORDS || (desc.TagWordCount != 0 && desc.TagWords == nullptr))
        return DdsBadArgument;
    if (desc.Width == 0 || desc.Height == 0) return DdsBadSize;
    if (desc.LevelCount == 0 || desc.LevelCount > GetDdsFullLevelCount(desc.Width, desc.Height))
        return DdsBadSize;
    return DdsOk;
}

void WriteTag(const DdsWriteDesc& desc, uint8_t* header)
{
    if (desc.TagWordCount == 0) return;
    WriteWord(header, kReserved1Offset, DDS_TAG_MAGIC);
    WriteWord(header, kReserved1Offset + 4, desc.TagWordCount);
    for (uint32_t i = 0; i < desc.TagWordCount; ++i)
        WriteWord(header, kReserved1Offset + 8 + 4 * i, desc.TagWords[i]);
}

void WritePixelFormat(const StoredForm& form, bool normalMap, uint8_t* header)
{
    uint32_t flags = (form.fourCC != 0 ? kPfFourCC : kPfRgb) | form.pfFlags;
    if (normalMap) flags |= kPfNormalMap;
    WriteWord(header, kPfSizeOffset, kPixelFormatSize);
    WriteWord(header, kPfFlagsOffset, flags);
    WriteWord(header, kPfFourCCOffset, form.fourCC);
    WriteWord(header, kPfBitCountOffset, form.bitCount);
    if (form.masks) {
        WriteWord(header, kPfRedMaskOffset, 0x00FF0000u);
        WriteWord(header, kPfGreenMaskOffset, 0x0000FF00u);
        WriteWord(header, kPfBlueMaskOffset, 0x000000FFu);
        WriteWord(header, kPfAlphaMaskOffset, 0xFF000000u);
    }
}

void WriteDx10Header(const StoredForm& form, uint8_t* header)
{
    WriteWord(header, kDxgiFormatOffset, form.dxgiFormat);
    WriteWord(header, kResourceDimensionOffset, kDimensionTexture2D);
    WriteWord(header, kMiscFlagOffset, 0);
    WriteWord(header, kArraySizeOffset, 1);
    WriteWord(header, kMiscFlags2Offset, 0);
}

}  // namespace
}  // namespace dds
}  // namespace texconv

using namespace texconv::dds;

extern "C" DdsResult WriteDdsHeader(const DdsWriteDesc* desc, uint8_t* buffer, uint32_t bufferSize,
                                    uint32_t* headerSize)
{
    if (desc == nullptr || desc->StructSize != sizeof(DdsWriteDesc) || buffer == nullptr || headerSize == nullptr)
        return DdsBadArgument;
    const DdsResult checked = CheckDesc(*desc);
    if (checked != DdsOk) return checked;
    StoredForm form;
    if (!FindStoredForm(desc->Format, (desc->Flags & DDS_FLAG_SRGB) != 0, &form)) return DdsBadFormat;
    const uint32_t level0Size = LevelDataSize(desc->Format, desc->Width, desc->Height);
    if (level0Size == 0) return DdsTooLarge;
    const uint32_t size = form.fourCC == kFourCCDx10 ? DDS_DX10_HEADER_SIZE : DDS_HEADER_SIZE;
    if (bufferSize < size) return DdsBadArgument;

    std::memset(buffer, 0, size);
    const bool blocks = IsBlockFormat(desc->Format);
    const bool chain = desc->LevelCount > 1;
    uint32_t flags = kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat;
    flags |= blocks ? kFlagLinearSize : kFlagPitch;
    if (chain) flags |= kFlagMipMapCount;
    WriteWord(buffer, 0, kMagic);
    WriteWord(buffer, kHeaderSizeOffset, kHeaderSize);
    WriteWord(buffer, kFlagsOffset, flags);
    WriteWord(buffer, kHeightOffset, desc->Height);
    WriteWord(buffer, kWidthOffset, desc->Width);
    // Rows of an uncompressed level are packed, so its pitch is its size over its height.
    WriteWord(buffer, kPitchOrLinearSizeOffset, blocks ? level0Size : level0Size / desc->Height);
    WriteWord(buffer, kMipMapCountOffset, desc->LevelCount);
    WriteTag(*desc, buffer);
    WritePixelFormat(form, (desc->Flags & DDS_FLAG_NORMAL_MAP) != 0, buffer);
    WriteWord(buffer, kCapsOffset, kCapsTexture | (chain ? kCapsComplex | kCapsMipMap : 0));
    if (size == DDS_DX10_HEADER_SIZE) WriteDx10Header(form, buffer);
    *headerSize = size;
    return DdsOk;
}

extern "C" DdsResult WriteDdsLevel(int32_t format, const uint8_t* source, uint8_t* target, uint32_t size)
{
    StoredForm form;
    if (!FindStoredForm(format, false, &form)) return DdsBadFormat;
    if (size != 0 && (source == nullptr || target == nullptr)) return DdsBadArgument;
    if (format != FormatBC5GR) {
        if (size != 0 && source != target) std::memmove(target, source, size);
        return DdsOk;
    }
    // Standard BC5 holds red's half first; the library's BC5GR holds green's first.
    if (size % 16 != 0) return DdsBadArgument;
    for (uint32_t offset = 0; offset < size; offset += 16) {
        uint8_t green[8];
        std::memcpy(green, source + offset, 8);
        std::memmove(target + offset, source + offset + 8, 8);
        std::memcpy(target + offset + 8, green, 8);
    }
    return DdsOk;
}
