// Reading DDS files from memory. Every field is treated as hostile: sizes,
// counts and offsets are checked against the file's length with 64-bit
// arithmetic before anything is derived from them.
#include <cstring>

#include "texconv/dds.h"
#include "texconv/dds/DdsLayout.h"
#include "texconv/dds/DdsLevels.h"
#include "texconv/dds/DdsPixelFormats.h"

namespace texconv {
namespace dds {
namespace {

// Where the checks stopped; a sink that keeps nothing when the caller did not ask.
class DamageNote {
public:
    explicit DamageNote(DdsDamage* damage) : damage(damage) {}

    DdsResult Set(DdsResult result, uint32_t part, uint64_t expected, uint64_t found, uint32_t level = 0)
    {
        if (damage != nullptr) {
            damage->Part = part;
            damage->Level = level;
            damage->Expected = expected;
            damage->Found = found;
        }
        return result;
    }

    // What the header says, noted as soon as it is known.
    void SetSides(uint32_t width, uint32_t height)
    {
        if (damage != nullptr) {
            damage->Width = width;
            damage->Height = height;
        }
    }
    void SetFormat(int32_t format)
    {
        if (damage != nullptr) damage->Format = format;
    }

private:
    DdsDamage* damage;
};

DdsResult CheckMagic(const uint8_t* data, uint64_t size, DamageNote& note)
{
    static const uint8_t kMagicBytes[4] = {'D', 'D', 'S', ' '};
    const uint64_t present = size < 4 ? size : 4;
    if (std::memcmp(data, kMagicBytes, present) != 0) return DdsNotDds;
    return size < DDS_HEADER_SIZE ? note.Set(DdsTruncated, DDS_DAMAGE_HEADER_CUT, DDS_HEADER_SIZE, size) : DdsOk;
}

DdsResult CheckKind(const uint8_t* data)
{
    const uint32_t caps2 = ReadWord(data, kCaps2Offset);
    if ((caps2 & (kCaps2CubeMap | kCaps2Volume)) != 0) return DdsUnsupportedKind;
    if ((ReadWord(data, kFlagsOffset) & kFlagDepth) != 0 && ReadWord(data, kDepthOffset) > 1)
        return DdsUnsupportedKind;
    return DdsOk;
}

DdsResult ReadDx10Header(const uint8_t* data, uint64_t size, RecognisedForm* form, DdsInfo* info,
                         DamageNote& note)
{
    if (size < DDS_DX10_HEADER_SIZE)
        return note.Set(DdsTruncated, DDS_DAMAGE_HEADER_CUT, DDS_DX10_HEADER_SIZE, size);
    info->Flags |= DDS_FLAG_DX10;
    info->DxgiFormat = ReadWord(data, kDxgiFormatOffset);
    if (ReadWord(data, kResourceDimensionOffset) != kDimensionTexture2D) return DdsUnsupportedKind;
    if ((ReadWord(data, kMiscFlagOffset) & kMiscTextureCube) != 0) return DdsUnsupportedKind;
    if (ReadWord(data, kArraySizeOffset) != 1) return DdsUnsupportedKind;
    if (!RecogniseDxgiFormat(info->DxgiFormat, form))
        return note.Set(DdsUnsupportedFormat, DDS_DAMAGE_DXGI_FORMAT, 0, info->DxgiFormat);
    if ((ReadWord(data, kMiscFlags2Offset) & kAlphaModeMask) == kAlphaModePremultiplied)
        form->flags |= DDS_FLAG_PREMULTIPLIED;
    info->HeaderSize = DDS_DX10_HEADER_SIZE;
    return DdsOk;
}

DdsResult ReadPixelFormat(const uint8_t* data, uint64_t size, DdsInfo* info, DamageNote& note)
{
    const uint32_t pfFlags = ReadWord(data, kPfFlagsOffset);
    const uint32_t bitCount = ReadWord(data, kPfBitCountOffset);
    RecognisedForm form{};
    info->HeaderSize = DDS_HEADER_SIZE;
    if ((pfFlags & kPfFourCC) != 0) {
        info->FourCC = ReadWord(data, kPfFourCCOffset);
        if (info->FourCC == kFourCCDx10) {
            const DdsResult result = ReadDx10Header(data, size, &form, info, note);
            if (result != DdsOk) return result;
        } else {
            info->SwizzleCode = bitCount;
            if (!RecogniseFourCC(info->FourCC, bitCount, pfFlags, &form))
                return note.Set(DdsUnsupportedFormat, DDS_DAMAGE_FOURCC, bitCount, info->FourCC);
        }
    } else {
        const uint32_t masks[4] = {ReadWord(data, kPfRedMaskOffset), ReadWord(data, kPfGreenMaskOffset),
                                   ReadWord(data, kPfBlueMaskOffset), ReadWord(data, kPfAlphaMaskOffset)};
        if (!RecogniseMasks(pfFlags, bitCount, masks, &form))
            return note.Set(DdsUnsupportedFormat, DDS_DAMAGE_PIXEL_LAYOUT, 0, bitCount);
    }
    info->Format = form.format;
    info->Flags |= form.flags;
    if ((pfFlags & kPfNormalMap) != 0) info->Flags |= DDS_FLAG_NORMAL_MAP;
    info->Conversion = form.conversion;
    return DdsOk;
}

void ReadTag(const uint8_t* data, DdsInfo* info)
{
    if (ReadWord(data, kReserved1Offset) != DDS_TAG_MAGIC) return;
    const uint32_t count = ReadWord(data, kReserved1Offset + 4);
    if (count == 0 || count > DDS_MAX_TAG_WORDS) return;
    info->Flags |= DDS_FLAG_TAG;
    info->TagWordCount = count;
    for (uint32_t i = 0; i < count; ++i) info->TagWords[i] = ReadWord(data, kReserved1Offset + 8 + 4 * i);
}

DdsResult ReadLevels(const uint8_t* data, uint64_t size, DdsInfo* info, DamageNote& note)
{
    const uint32_t stored = ReadWord(data, kMipMapCountOffset);
    // Many writers leave the count 0 (and its flag clear) for a single level.
    const uint32_t count = stored == 0 ? 1 : stored;
    const uint32_t fullChain = GetDdsFullLevelCount(info->Width, info->Height);
    if (count > DDS_MAX_LEVELS || count > fullChain)
        return note.Set(DdsDamagedHeader, DDS_DAMAGE_LEVEL_COUNT, fullChain, count);
    uint64_t offset = info->HeaderSize;
    for (uint32_t level = 0; level < count; ++level) {
        DdsLevelInfo& entry = info->Levels[level];
        entry.Width = LevelSide(info->Width, level);
        entry.Height = LevelSide(info->Height, level);
        entry.Size = LevelDataSize(info->Format, entry.Width, entry.Height);
        if (entry.Size == 0) return note.Set(DdsTooLarge, DDS_DAMAGE_LEVEL_TOO_LARGE, 0, 0, level);
        entry.Offset = offset;
        // offset never exceeds size here, so the subtraction cannot wrap.
        if (entry.Size > size - offset)
            return note.Set(DdsTruncated, DDS_DAMAGE_LEVEL_CUT, entry.Size, size - offset, level);
        offset += entry.Size;
    }
    info->LevelCount = count;
    return DdsOk;
}

DdsResult Parse(const uint8_t* data, uint64_t size, DdsInfo* info, DamageNote& note)
{
    DdsResult result = CheckMagic(data, size, note);
    if (result != DdsOk) return result;
    const uint32_t headerSize = ReadWord(data, kHeaderSizeOffset);
    if (headerSize != kHeaderSize)
        return note.Set(DdsDamagedHeader, DDS_DAMAGE_HEADER_SIZE, kHeaderSize, headerSize);
    const uint32_t pixelFormatSize = ReadWord(data, kPfSizeOffset);
    if (pixelFormatSize != kPixelFormatSize)
        return note.Set(DdsDamagedHeader, DDS_DAMAGE_PIXEL_FORMAT_SIZE, kPixelFormatSize, pixelFormatSize);
    info->Width = ReadWord(data, kWidthOffset);
    info->Height = ReadWord(data, kHeightOffset);
    note.SetSides(info->Width, info->Height);
    if (info->Width == 0 || info->Height == 0) return note.Set(DdsDamagedHeader, DDS_DAMAGE_ZERO_SIDE, 0, 0);
    if ((result = CheckKind(data)) != DdsOk) return result;
    if ((result = ReadPixelFormat(data, size, info, note)) != DdsOk) return result;
    note.SetFormat(info->Format);
    ReadTag(data, info);
    return ReadLevels(data, size, info, note);
}

void ConvertPixels(uint32_t conversion, uint8_t* pixels, uint32_t size)
{
    for (uint32_t i = 0; i + 4 <= size; i += 4) {
        if (conversion & DDS_CONVERT_SWAP_RED_BLUE) {
            const uint8_t red = pixels[i];
            pixels[i] = pixels[i + 2];
            pixels[i + 2] = red;
        }
        if (conversion & DDS_CONVERT_SET_OPAQUE) pixels[i + 3] = 0xFF;
    }
}

}  // namespace
}  // namespace dds
}  // namespace texconv

using namespace texconv::dds;

extern "C" DdsResult ReadDdsInfo(const uint8_t* data, uint64_t size, DdsInfo* info)
{
    return ReadDdsInfoDetailed(data, size, info, nullptr);
}

extern "C" DdsResult ReadDdsInfoDetailed(const uint8_t* data, uint64_t size, DdsInfo* info, DdsDamage* damage)
{
    if (info == nullptr || info->StructSize != sizeof(DdsInfo)) return DdsBadArgument;
    if (damage != nullptr && damage->StructSize != sizeof(DdsDamage)) return DdsBadArgument;
    if (damage != nullptr) *damage = DdsDamage{sizeof(DdsDamage), DDS_DAMAGE_NONE, 0, 0, 0, 0, 0, -1};
    std::memset(info, 0, sizeof *info);
    info->StructSize = sizeof *info;
    DamageNote note(damage);
    if (data == nullptr && size != 0) return DdsBadArgument;
    if (data == nullptr) return note.Set(DdsTruncated, DDS_DAMAGE_HEADER_CUT, DDS_HEADER_SIZE, 0);
    const DdsResult result = Parse(data, size, info, note);
    if (result != DdsOk) {
        std::memset(info, 0, sizeof *info);
        info->StructSize = sizeof *info;
    }
    return result;
}

extern "C" DdsResult ReadDdsLevel(const DdsInfo* info, const uint8_t* data, uint64_t size, uint32_t level,
                                  uint8_t* target, uint32_t targetSize)
{
    if (info == nullptr || info->StructSize != sizeof(DdsInfo) || data == nullptr || target == nullptr)
        return DdsBadArgument;
    if (info->LevelCount > DDS_MAX_LEVELS || level >= info->LevelCount) return DdsBadArgument;
    const DdsLevelInfo& entry = info->Levels[level];
    if (entry.Offset > size || entry.Size > size - entry.Offset || targetSize < entry.Size) return DdsBadArgument;
    const uint32_t known = DDS_CONVERT_SWAP_RED_BLUE | DDS_CONVERT_SET_OPAQUE;
    if ((info->Conversion & ~known) != 0 || (info->Conversion != 0 && info->Format != FormatRGBA8))
        return DdsBadArgument;
    std::memcpy(target, data + entry.Offset, entry.Size);
    if (info->Conversion != 0) ConvertPixels(info->Conversion, target, entry.Size);
    return DdsOk;
}
