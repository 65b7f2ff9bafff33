#include "Ktx2TextureFile.h"

#include <cctype>
#include <cstdio>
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

namespace {

// "1.5 GiB (1610612736 bytes)"
std::string SizeText(uint64_t bytes)
{
    const double gib = static_cast<double>(bytes) / double(uint64_t{1} << 30);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GiB", gib);
    return std::string(text) + " (" + std::to_string(bytes) + " bytes)";
}

}  // namespace

void CheckReadBudget(uint64_t bytes, const std::string& what)
{
    if (bytes <= kReadBudget) return;
    throw InputFailure(what + " needs " + SizeText(bytes) + " of memory, more than the " + SizeText(kReadBudget) +
                       " one read may use");
}

namespace {

std::string PartName(uint32_t part, uint32_t level)
{
    switch (part) {
    case KTX2_PART_HEADER: return "the header";
    case KTX2_PART_DESCRIPTOR: return "the data format descriptor";
    case KTX2_PART_KEY_VALUES: return "the key/value data";
    case KTX2_PART_GLOBAL_DATA: return "the supercompression global data";
    default: return "level " + std::to_string(level);
    }
}

// The value of our key naming the format, printable characters only.
std::string FormatKeyText(const Ktx2Info& info, const uint8_t* data, uint64_t size)
{
    Ktx2KeyValue pair{};
    if (FindKtx2KeyValue(&info, data, size, "texconv.format", &pair) != Ktx2Ok) return "?";
    std::string text;
    for (uint32_t i = 0; i < pair.ValueSize && pair.Value[i] != 0 && i < 40; ++i)
        text += std::isprint(pair.Value[i]) ? static_cast<char>(pair.Value[i]) : '?';
    return text;
}

}  // namespace

std::string Ktx2ProblemText(Ktx2Result result, const Ktx2Info& info, const uint8_t* data, uint64_t size)
{
    switch (result) {
    case Ktx2DamagedLevel:
        return "level " + std::to_string(info.FailedLevel) + " lies outside the file or has the wrong size or alignment";
    case Ktx2OverlappingParts:
        return PartName(info.OverlappingPart, info.FailedLevel) + " overlaps " +
               PartName(info.OverlappedPart, info.OverlappedLevel);
    case Ktx2UnusedBytes:
        return std::to_string(info.UnusedSize) + " unused bytes at offset " + std::to_string(info.UnusedOffset);
    case Ktx2TrailingBytes:
        return std::to_string(info.UnusedSize) + " bytes after the last level";
    case Ktx2FormatKeyMismatch:
        return "key texconv.format names " + FormatKeyText(info, data, size) + ", a format vkFormat " +
               std::to_string(info.VkFormat) + " does not hold";
    default:
        return GetKtx2ResultMessage(result);
    }
}

uint64_t Ktx2ImageSize(const Ktx2Info& info, uint32_t level)
{
    const Ktx2LevelInfo& stored = info.Levels[level];
    const TextureDesc image = {sizeof(TextureDesc), stored.Width, stored.Height, 0, info.Format, 0, nullptr};
    return GetTextureDataSize(&image);
}

Ktx2TextureFile::Ktx2TextureFile(const std::string& path) : file(path)
{
    info.StructSize = sizeof(info);
    const Ktx2Result result = ReadKtx2Info(file.Data(), file.Size(), &info);
    // Files of another kind are named as such, not as unreadable KTX2 files.
    if (result == Ktx2Ktx1 || result == Ktx2BasisUniversal) throw InputFailure(GetKtx2ResultMessage(result));
    if (result != Ktx2Ok)
        throw InputFailure("unreadable KTX2 file: " + Ktx2ProblemText(result, info, file.Data(), file.Size()));
    const uint32_t height = info.Height == 0 ? 1 : info.Height;
    if (!SidesWithinLimit(info.Width, height)) {
        throw InputFailure("image too large (" + std::to_string(info.Width) + "x" + std::to_string(height) +
                           "): sides may be at most " + std::to_string(kMaxImageSide) + " pixels");
    }
}

OwnedTexture Ktx2TextureFile::DecodeLevelTexture(uint32_t level) const
{
    const Ktx2LevelInfo& stored = info.Levels[level];
    TextureDesc source = {sizeof(TextureDesc), stored.Width, stored.Height, 0, info.Format, 0, nullptr};
    source.DataSize = GetTextureDataSize(&source);
    OwnedTexture decoded;
    decoded.desc = {sizeof(TextureDesc), stored.Width, stored.Height, 0, DecodedFormatOf(info.Format), 0, nullptr};
    decoded.desc.DataSize = GetTextureDataSize(&decoded.desc);
    if (decoded.desc.DataSize == 0 || source.DataSize == 0) throw InputFailure("KTX2 level too large");
    CheckReadBudget(uint64_t{source.DataSize} + decoded.desc.DataSize,
                    "level " + std::to_string(level) + " of the KTX2 file");
    if (!InflatesPlausibly(info, stored))
        throw InputFailure("unreadable KTX2 level: it would inflate " + std::to_string(stored.StoredSize) +
                           " bytes to " + std::to_string(stored.Size));
    std::unique_ptr<uint8_t[]> imageData = Allocate(source.DataSize);
    const Ktx2Result read =
        ReadKtx2Image(&info, file.Data(), file.Size(), level, 0, 0, 0, imageData.get(), source.DataSize);
    if (read == Ktx2DamagedLevel) {
        throw InputFailure("unreadable KTX2 level " + std::to_string(level) + ": its Zstandard data does not inflate to " +
                           std::to_string(stored.Size) + " bytes");
    }
    if (read != Ktx2Ok) throw InputFailure(std::string("unreadable KTX2 level: ") + GetKtx2ResultMessage(read));

    source.Data = imageData.get();
    decoded.data = Allocate(decoded.desc.DataSize);
    decoded.desc.Data = decoded.data.get();
    const ConvertResult result = ConvertTexture(&source, &decoded.desc, nullptr, nullptr, 0, 0);
    if (result != ConvertOk) throw InputFailure("cannot decode the KTX2 level (result " + std::to_string(result) + ")");
    return decoded;
}
