#include "Ktx2Input.h"

#include <cctype>
#include <stdexcept>

#include "textures/Ktx2Texture.h"
#include "texconv/formatnames.h"

namespace {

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

StructureVerdict Ktx2Verdict(Ktx2Result result, const Ktx2Info& info)
{
    switch (result) {
    case Ktx2Ok:
        return StructureVerdict::Sound();
    case Ktx2UnsupportedFormat:
        return StructureVerdict::Unsupported("vkFormat " + Number(info.VkFormat));
    case Ktx2UnsupportedSupercompression:
        return StructureVerdict::Unsupported("supercompression scheme " + Number(info.Supercompression));
    case Ktx2DamagedLevel:
        return StructureVerdict::Damaged("level " + Number(info.FailedLevel) +
                                         " lies outside the file or has the wrong size or alignment");
    default:
        return StructureVerdict::Damaged(GetKtx2ResultMessage(result));
    }
}

std::string Kind(const Ktx2Info& info)
{
    std::string kind = info.FaceCount == 6 ? "cube map" : info.Depth != 0 ? "volume" : info.Height == 0 ? "1D" : "2D";
    if (info.LayerCount != 0) kind += " array of " + Number(info.LayerCount) + " layers";
    if (info.Depth != 0) kind += ", depth " + Number(info.Depth);
    return kind;
}

// A file cut in its levels (stored smallest first) still holds the levels
// before the cut: those that lie inside it in full are listed.
void ListCompleteLevels(Ktx2Result result, uint64_t fileSize, const Ktx2Info& info, TextureReport& report)
{
    if (result != Ktx2DamagedLevel) return;
    report.levelCount = info.LevelCount;
    for (uint32_t i = 0; i < info.LevelCount && i < KTX2_MAX_LEVELS; ++i) {
        const Ktx2LevelInfo& level = info.Levels[i];
        if (level.Offset == 0 || level.Offset > fileSize || level.StoredSize > fileSize - level.Offset) continue;
        report.levels.push_back({level.Width, level.Height == 0 ? 1 : level.Height, level.StoredSize, ""});
    }
}

}  // namespace

Ktx2Input::Ktx2Input(const std::string& path, std::vector<uint8_t> fileBytes)
    : bytes(TextureBytes::Hold(std::move(fileBytes)))
{
    report.path = path;
    report.container = "ktx2";
    info.StructSize = sizeof info;
    const Ktx2Result result = ReadKtx2Info(bytes.Data(), bytes.Size(), &info);
    report.verdict = Ktx2Verdict(result, info);
    const char* format = GetTextureFormatName(info.Format);
    report.format = format != nullptr ? format : "";
    report.width = info.Width;
    report.height = info.Height == 0 ? 1 : info.Height;
    if (result != Ktx2Ok) {
        ListCompleteLevels(result, bytes.Size(), info, report);
        return;
    }

    try {
        const Ktx2Info& parsed = info;
        Describe(std::make_unique<Ktx2Texture>(bytes), [&parsed](uint32_t i) { return parsed.Levels[i].StoredSize; });
    } catch (const std::runtime_error& failure) {
        report.verdict = StructureVerdict::Unsupported(failure.what());
        return;
    }
    report.notes.push_back("vkFormat " + Number(info.VkFormat) + ", " + Kind(info));
    report.notes.push_back("descriptor: colour model " + Number(info.ColorModel) + ", primaries " +
                           Number(info.ColorPrimaries) + ", transfer " +
                           (info.TransferFunction == 2 ? std::string("sRGB") : info.TransferFunction == 1
                                                                                   ? std::string("linear")
                                                                                   : Number(info.TransferFunction)) +
                           ", texel block " + Number(info.TexelBlock[0]) + "x" + Number(info.TexelBlock[1]) + ", " +
                           Number(info.SampleCount) + (info.SampleCount == 1 ? " sample" : " samples"));
    if (info.Supercompression == KTX2_SUPERCOMPRESSION_ZSTD) report.notes.push_back("levels Zstandard-compressed");
    for (uint32_t i = 0; i < info.KeyValueCount; ++i) {
        Ktx2KeyValue pair;
        if (GetKtx2KeyValue(&info, bytes.Data(), bytes.Size(), i, &pair) == Ktx2Ok)
            report.notes.push_back("key " + KeyText(pair) + ": " + ValueText(pair));
    }
}

