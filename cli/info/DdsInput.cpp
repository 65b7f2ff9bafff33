#include "DdsInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "CubeFaces.h"
#include "DdsFormatText.h"
#include "KindPicture.h"
#include "LevelDecoding.h"
#include "StoredSourceRecord.h"
#include "texconv/formatnames.h"

namespace {

std::string Number(uint64_t value) { return std::to_string(value); }

// Four characters in file order, quoted, or the word in hex when some are not printable.
std::string FourCharacters(uint32_t word)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(word >> (8 * i));
        if (!std::isprint(static_cast<unsigned char>(c))) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", word);
            return hex;
        }
        text += c;
    }
    return text;
}

TextureTags DdsTags(const DdsInfo& info)
{
    TextureTags tags;
    tags.srgb = (info.Flags & DDS_FLAG_SRGB) != 0;
    tags.normalMap = (info.Flags & DDS_FLAG_NORMAL_MAP) != 0;
    tags.premultiplied = (info.Flags & DDS_FLAG_PREMULTIPLIED) != 0;
    if (info.SwizzleCode != 0) tags.swizzle = FourCharacters(info.SwizzleCode);
    return tags;
}

std::string Hex(uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", word);
    return text;
}

// "stored as 16 bits a pixel (masks R 0xF800 G 0x7E0 B 0x1F), read as rgba8"
std::string StoredLayoutText(const DdsInfo& info)
{
    std::string text = "stored as " + Number(info.BitCount) + " bits a pixel";
    if (info.FourCC == 0) {
        static const char* const kChannels[4] = {"R", "G", "B", "A"};
        const bool luminance = (info.PixelFormatFlags & 0x20000u) != 0;
        std::string masks;
        for (int c = 0; c < 4; ++c) {
            if (info.Masks[c] == 0 || (c > 0 && c < 3 && luminance)) continue;
            masks += (masks.empty() ? "" : " ") + std::string(c == 0 && luminance ? "L" : kChannels[c]) + " " +
                     Hex(info.Masks[c]);
        }
        text += " (masks " + masks + ")";
    }
    const char* format = GetTextureFormatName(info.Format);
    return text + ", read as " + (format != nullptr ? format : "?");
}

std::string KindName(const DdsInfo& info)
{
    const bool array = info.LayerCount > 1;
    switch (info.Kind) {
    case DdsKindCube: return array ? "cube-array" : "cube";
    case DdsKind1D: return array ? "1d-array" : "1d";
    case DdsKind3D: return "volume";
    default: return array ? "array" : "";
    }
}

void DescribeKind(const DdsInfo& info, TextureReport& report)
{
    report.kind = KindName(info);
    report.faces = info.FaceCount;
    report.layers = info.LayerCount;
    report.depth = info.Depth;
    if (info.Kind != DdsKindCube) return;
    std::string present, missing;
    for (int face = 0; face < kCubeFaces; ++face) {
        std::string& list = (info.FaceMask & (1u << face)) ? present : missing;
        list += (list.empty() ? "" : " ") + std::string(FaceName(face));
    }
    report.notes.push_back("faces " + present);
    if (!missing.empty()) report.notes.push_back("partial cube map: faces " + missing + " missing");
}

}  // namespace

StructureVerdict DdsVerdict(DdsResult result, const DdsDamage& damage)
{
    const std::string expected = Number(damage.Expected), found = Number(damage.Found);
    const std::string level = "level " + Number(damage.Level);
    switch (result) {
    case DdsOk:
        return StructureVerdict::Sound();
    case DdsNotDds:
        return StructureVerdict::Damaged("not a DDS file (no \"DDS \" at the start)");
    default:
        break;
    }
    switch (damage.Part) {
    case DDS_DAMAGE_HEADER_CUT:
        return StructureVerdict::Damaged("cut in the header: " + found + " of " + expected + " bytes present");
    case DDS_DAMAGE_HEADER_SIZE:
        return StructureVerdict::Damaged("header size field is " + found + ", not " + expected);
    case DDS_DAMAGE_PIXEL_FORMAT_SIZE:
        return StructureVerdict::Damaged("pixel format size field is " + found + ", not " + expected);
    case DDS_DAMAGE_ZERO_SIDE:
        return StructureVerdict::Damaged("width or height is 0");
    case DDS_DAMAGE_LEVEL_COUNT:
        return StructureVerdict::Damaged("level count is " + found + ", the full chain has " + expected);
    case DDS_DAMAGE_LEVEL_TOO_LARGE:
        return StructureVerdict::Damaged(level + " is too large (its data does not fit in 32 bits)");
    case DDS_DAMAGE_LEVEL_CUT:
        return StructureVerdict::Damaged("cut in " + level + ": " + found + " of " + expected + " bytes present");
    case DDS_DAMAGE_FOURCC:
        return StructureVerdict::Unsupported("FourCC " + FourCharacters(static_cast<uint32_t>(damage.Found)));
    case DDS_DAMAGE_DXGI_FORMAT:
        return StructureVerdict::Unsupported(DxgiFormatText(static_cast<uint32_t>(damage.Found)));
    case DDS_DAMAGE_CUBE_FACES:
        return StructureVerdict::Damaged("cube map naming no face");
    case DDS_DAMAGE_CUBE_SIDES:
        return StructureVerdict::Damaged("cube faces are not square (" + found + "x" + expected + ")");
    case DDS_DAMAGE_ARRAY_SIZE:
        return StructureVerdict::Damaged("array size is " + found);
    case DDS_DAMAGE_DIMENSION:
        return StructureVerdict::Unsupported("DX10 resource dimension " + found + " (no texture)");
    case DDS_DAMAGE_KIND:
        return StructureVerdict::Damaged("the header names contradicting texture kinds");
    case DDS_DAMAGE_IMAGES_CUT:
        return StructureVerdict::Damaged("cut in the faces or layers: " + found + " of " + expected +
                                         " bytes present");
    case DDS_DAMAGE_PIXEL_LAYOUT:
        return StructureVerdict::Unsupported("uncompressed layout of " + found + " bits per pixel");
    default:
        return StructureVerdict::Damaged(GetDdsResultMessage(result));
    }
}

DdsInput::DdsInput(const std::string& path, std::vector<uint8_t> fileBytes) : bytes(std::move(fileBytes))
{
    report.path = path;
    report.container = "dds";
    info.StructSize = sizeof info;
    DdsDamage damage = {};
    damage.StructSize = sizeof damage;
    const DdsResult result = ReadDdsInfoDetailed(bytes.data(), bytes.size(), &info, &damage);
    report.verdict = DdsVerdict(result, damage);
    if (result != DdsOk) {
        // What the header says, as far as it was read.
        const char* format = GetTextureFormatName(damage.Format);
        report.format = format != nullptr ? format : "";
        report.width = damage.Width;
        report.height = damage.Height;
        return;
    }

    const char* format = GetTextureFormatName(info.Format);
    report.format = format != nullptr ? format : "";
    report.width = info.Width;
    report.height = info.Height;
    report.levelCount = info.LevelCount;
    for (uint32_t i = 0; i < info.LevelCount; ++i) {
        const KindPictureSides sides = KindPictureSidesOf(info, i);
        const uint64_t bytes = uint64_t{info.StoredSizes[i]} * GetDdsLevelDepth(&info, i) * info.ImageCount;
        report.levels.push_back({sides.width, sides.height, bytes, KindPictureArrangement(info, i)});
    }
    report.tags = DdsTags(info);
    DescribeKind(info, report);
    if (info.Flags & DDS_FLAG_DX10) report.notes.push_back("DX10 header, DXGI format " + Number(info.DxgiFormat));
    else if (info.FourCC != 0 && info.FourCC < 256) report.notes.push_back("FourCC " + Number(info.FourCC) + " (a D3D format number)");
    else if (info.FourCC != 0) report.notes.push_back("FourCC " + FourCharacters(info.FourCC));
    else report.notes.push_back("uncompressed, described by bit masks");
    if ((info.Conversion & DDS_CONVERT_UNPACK) != 0) report.notes.push_back(StoredLayoutText(info));

    const uint64_t end = info.DataEnd;
    std::string record;
    bool intact = false;
    if (end < bytes.size() && FindDdsSourceRecord(bytes.data(), bytes.size(), end, &record, &intact)) {
        // What texconv convert --changed-only keeps after the levels.
        report.notes.push_back("source record: " + record);
        if (!intact) report.verdict = StructureVerdict::Damaged("the source record's data hash does not match");
    } else if (end < bytes.size()) {
        report.verdict = StructureVerdict::Damaged(Number(bytes.size() - end) + " bytes after the last level");
    }
}

bool DdsInput::RecordedRecipe(MipRecipe* recipe) const
{
    return (info.Flags & DDS_FLAG_TAG) && DecodeMipRecipe(info.TagWords, info.TagWordCount, recipe);
}

RgbaImage DdsInput::DecodeImage(uint32_t image, uint32_t level, uint32_t slice) const
{
    const DdsLevelInfo& entry = info.Levels[level];
    std::vector<uint8_t> stored(entry.Size);
    const DdsResult read =
        ReadDdsImage(&info, bytes.data(), bytes.size(), image, level, slice, stored.data(), entry.Size);
    if (read != DdsOk) throw std::runtime_error(std::string("cannot read a DDS level: ") + GetDdsResultMessage(read));
    if (info.Format == FormatRGBAFloat) ClampFloatLevel(stored);
    return DecodeTextureLevel(info.Format, entry.Width, entry.Height, stored.data(), stored.size());
}

bool DdsInput::HoldsHighDynamicRange() const { return IsMeasuredAsHighDynamicRange(info.Format); }

FloatImage DdsInput::DecodeLevelFloat(size_t index) const
{
    if (!HoldsHighDynamicRange()) return TextureInput::DecodeLevelFloat(index);
    const DdsLevelInfo& level = info.Levels[index];
    std::vector<uint8_t> stored(level.Size);
    const DdsResult read =
        ReadDdsLevel(&info, bytes.data(), bytes.size(), static_cast<uint32_t>(index), stored.data(), level.Size);
    if (read != DdsOk) throw std::runtime_error(std::string("cannot read a DDS level: ") + GetDdsResultMessage(read));
    return DecodeTextureLevelFloat(info.Format, level.Width, level.Height, stored.data(), stored.size());
}

RgbaImage DdsInput::DecodeLevel(size_t index) const
{
    const uint32_t level = static_cast<uint32_t>(index);
    if (info.Kind != DdsKindCube && info.ImageCount == 1 && info.Depth == 1) return DecodeImage(0, level, 0);
    return ArrangeKindPicture(info, level,
                              [this, level](uint32_t image, uint32_t slice) { return DecodeImage(image, level, slice); });
}
