#include "Ktx2Input.h"

#include <cctype>
#include <stdexcept>

#include "Ktx2TextureFile.h"
#include "LevelDecoding.h"
#include "texconv/formatnames.h"

namespace {

// The key written by texconv convert: the recipe's words, little-endian.
constexpr const char* kRecipeKey = "texconv.recipe";

std::string Number(uint64_t value) { return std::to_string(value); }

// A value as text when it is printable text with its NUL, else its size.
std::string ValueText(const Ktx2KeyValue& pair)
{
    if (pair.ValueSize == 0) return "(empty)";
    if (pair.Value[pair.ValueSize - 1] == 0 && pair.ValueSize <= 400) {
        bool printable = true;
        for (uint32_t i = 0; i + 1 < pair.ValueSize; ++i)
            printable &= std::isprint(pair.Value[i]) != 0;
        if (printable) return "\"" + std::string(reinterpret_cast<const char*>(pair.Value), pair.ValueSize - 1) + "\"";
    }
    return Number(pair.ValueSize) + " bytes";
}

std::string KeyText(const Ktx2KeyValue& pair)
{
    std::string key;
    for (uint32_t i = 0; i < pair.KeySize; ++i) {
        const char c = pair.Key[i];
        key += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    }
    return key;
}

StructureVerdict Ktx2Verdict(Ktx2Result result, const Ktx2Info& info, const std::vector<uint8_t>& bytes)
{
    switch (result) {
    case Ktx2Ok:
        return StructureVerdict::Sound();
    case Ktx2UnsupportedFormat:
        return StructureVerdict::Unsupported("vkFormat " + Number(info.VkFormat));
    case Ktx2UnsupportedSupercompression:
        return StructureVerdict::Unsupported("supercompression scheme " + Number(info.Supercompression));
    case Ktx2Ktx1:
    case Ktx2BasisUniversal:
        return StructureVerdict::Unsupported(GetKtx2ResultMessage(result));
    default:
        return StructureVerdict::Damaged(Ktx2ProblemText(result, info, bytes.data(), bytes.size()));
    }
}

// Inflates every supercompressed level through (a stream, a few hundred
// kilobytes at a time) to see that it gives its size.
StructureVerdict CompressedLevelsVerdict(const Ktx2Info& info, const std::vector<uint8_t>& bytes)
{
    for (uint32_t level = 0; level < info.LevelCount; ++level) {
        const Ktx2LevelInfo& entry = info.Levels[level];
        if (!InflatesPlausibly(info, entry))
            return StructureVerdict::Damaged("level " + Number(level) + " would inflate " + Number(entry.StoredSize) +
                                             " bytes to " + Number(entry.Size));
        const Ktx2Result checked = CheckKtx2Level(&info, bytes.data(), bytes.size(), level);
        if (checked == Ktx2DamagedLevel)
            return StructureVerdict::Damaged("level " + Number(level) + " does not inflate to its " +
                                             Number(entry.Size) + " bytes");
        if (checked != Ktx2Ok) return StructureVerdict::Damaged(GetKtx2ResultMessage(checked));
    }
    return StructureVerdict::Sound();
}

std::string Kind(const Ktx2Info& info)
{
    std::string kind = info.FaceCount == 6 ? "cube map" : info.Depth != 0 ? "volume" : info.Height == 0 ? "1D" : "2D";
    if (info.LayerCount != 0) kind += " array of " + Number(info.LayerCount) + " layers";
    if (info.Depth != 0) kind += ", depth " + Number(info.Depth);
    return kind;
}

}  // namespace

Ktx2Input::Ktx2Input(const std::string& path, std::vector<uint8_t> fileBytes) : bytes(std::move(fileBytes))
{
    report.path = path;
    report.container = "ktx2";
    info.StructSize = sizeof info;
    const Ktx2Result result = ReadKtx2Info(bytes.data(), bytes.size(), &info);
    report.verdict = Ktx2Verdict(result, info, bytes);
    const char* format = GetTextureFormatName(info.Format);
    report.format = format != nullptr ? format : "";
    report.width = info.Width;
    report.height = info.Height == 0 ? 1 : info.Height;
    if (result != Ktx2Ok) return;

    report.levelCount = info.LevelCount;
    for (uint32_t i = 0; i < info.LevelCount; ++i)
        report.levels.push_back({info.Levels[i].Width, info.Levels[i].Height, info.Levels[i].StoredSize, ""});
    report.tags.srgb = (info.Flags & KTX2_FLAG_SRGB) != 0;
    report.tags.premultiplied = (info.Flags & KTX2_FLAG_PREMULTIPLIED) != 0;
    report.notes.push_back("vkFormat " + Number(info.VkFormat) + ", " + Kind(info));
    report.notes.push_back("descriptor: colour model " + Number(info.ColorModel) + ", primaries " +
                           Number(info.ColorPrimaries) + ", transfer " +
                           (info.TransferFunction == 2 ? std::string("sRGB") : info.TransferFunction == 1
                                                                                   ? std::string("linear")
                                                                                   : Number(info.TransferFunction)) +
                           ", texel block " + Number(info.TexelBlock[0]) + "x" + Number(info.TexelBlock[1]) + ", " +
                           Number(info.SampleCount) + (info.SampleCount == 1 ? " sample" : " samples"));
    if (info.Supercompression == KTX2_SUPERCOMPRESSION_ZSTD) {
        report.notes.push_back("levels Zstandard-compressed");
        report.verdict = CompressedLevelsVerdict(info, bytes);
    }
    for (uint32_t i = 0; i < info.KeyValueCount; ++i) {
        Ktx2KeyValue pair;
        if (GetKtx2KeyValue(&info, bytes.data(), bytes.size(), i, &pair) == Ktx2Ok)
            report.notes.push_back("key " + KeyText(pair) + ": " + ValueText(pair));
    }
}

bool Ktx2Input::RecordedRecipe(MipRecipe* recipe) const
{
    Ktx2KeyValue pair;
    if (FindKtx2KeyValue(&info, bytes.data(), bytes.size(), kRecipeKey, &pair) != Ktx2Ok) return false;
    if (pair.ValueSize % 4 != 0 || pair.ValueSize / 4 > 16) return false;
    uint32_t words[16];
    for (uint32_t i = 0; i < pair.ValueSize / 4; ++i) {
        const uint8_t* p = pair.Value + 4 * i;
        words[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    return DecodeMipRecipe(words, pair.ValueSize / 4, recipe);
}

std::vector<uint8_t> Ktx2Input::StoredLevel(size_t index) const
{
    const Ktx2LevelInfo& level = info.Levels[index];
    const uint64_t imageSize = Ktx2ImageSize(info, static_cast<uint32_t>(index));
    const uint64_t decodedSize = uint64_t{level.Width} * level.Height * (HoldsHighDynamicRange() ? 16 : 4);
    CheckReadBudget(imageSize + decodedSize, "level " + Number(index) + " of the KTX2 file");
    if (!InflatesPlausibly(info, level))
        throw std::runtime_error("a KTX2 level would inflate " + Number(level.StoredSize) + " bytes to " +
                                 Number(level.Size));
    std::vector<uint8_t> stored(imageSize);
    const Ktx2Result read = ReadKtx2Image(&info, bytes.data(), bytes.size(), static_cast<uint32_t>(index), 0, 0, 0,
                                          stored.data(), stored.size());
    if (read != Ktx2Ok) throw std::runtime_error(std::string("cannot read a KTX2 level: ") + GetKtx2ResultMessage(read));
    return stored;
}

RgbaImage Ktx2Input::DecodeLevel(size_t index) const
{
    const Ktx2LevelInfo& level = info.Levels[index];
    std::vector<uint8_t> stored = StoredLevel(index);
    if (info.Format == FormatRGBAFloat) ClampFloatLevel(stored);
    return DecodeTextureLevel(info.Format, level.Width, level.Height, stored.data(), stored.size());
}

bool Ktx2Input::HoldsHighDynamicRange() const { return IsMeasuredAsHighDynamicRange(info.Format); }

FloatImage Ktx2Input::DecodeLevelFloat(size_t index) const
{
    if (!HoldsHighDynamicRange()) return TextureInput::DecodeLevelFloat(index);
    const Ktx2LevelInfo& level = info.Levels[index];
    const std::vector<uint8_t> stored = StoredLevel(index);
    return DecodeTextureLevelFloat(info.Format, level.Width, level.Height, stored.data(), stored.size());
}
