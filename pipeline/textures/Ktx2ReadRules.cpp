#include "Ktx2ReadRules.h"

#include <cctype>
#include <cstdio>

#include "InputFailure.h"
#include "MemoryBudget.h"

bool InflatesPlausibly(const Ktx2Info& info, const Ktx2LevelInfo& level)
{
    constexpr uint64_t kAllowance = 64u << 20;
    return info.Supercompression == KTX2_SUPERCOMPRESSION_NONE || level.Size <= kAllowance + 1024 * level.StoredSize;
}

void CheckReadBudget(uint64_t bytes, const std::string& what)
{
    CheckMemoryBudget(bytes, kReadBudget, what, "one read");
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
