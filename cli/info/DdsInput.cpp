#include "DdsInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <stdexcept>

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
    case DdsUnsupportedKind:
        return StructureVerdict::Unsupported("volume textures, cube maps and texture arrays are not read");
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
        return StructureVerdict::Unsupported("DXGI format " + found);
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
        report.levels.push_back({info.Levels[i].Width, info.Levels[i].Height, info.Levels[i].Size});
    }
    report.tags = DdsTags(info);
    if (info.Flags & DDS_FLAG_DX10) report.notes.push_back("DX10 header, DXGI format " + Number(info.DxgiFormat));
    else if (info.FourCC != 0) report.notes.push_back("FourCC " + FourCharacters(info.FourCC));
    else report.notes.push_back("uncompressed, described by bit masks");

    const DdsLevelInfo& last = info.Levels[info.LevelCount - 1];
    const uint64_t end = last.Offset + last.Size;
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

RgbaImage DdsInput::DecodeLevel(size_t index) const
{
    const DdsLevelInfo& level = info.Levels[index];
    std::vector<uint8_t> stored(level.Size);
    const DdsResult read =
        ReadDdsLevel(&info, bytes.data(), bytes.size(), static_cast<uint32_t>(index), stored.data(), level.Size);
    if (read != DdsOk) throw std::runtime_error(std::string("cannot read a DDS level: ") + GetDdsResultMessage(read));
    if (info.Format == FormatRGBAFloat) ClampFloatLevel(stored);
    return DecodeTextureLevel(info.Format, level.Width, level.Height, stored.data(), stored.size());
}
