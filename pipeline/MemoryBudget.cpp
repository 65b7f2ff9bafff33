#include "MemoryBudget.h"

#include <cstdio>

#include "BitmapRows.h"
#include "InputFailure.h"
#include "texconv/LevelSide.h"

std::string MemorySizeText(uint64_t bytes)
{
    const double gib = static_cast<double>(bytes) / double(uint64_t{1} << 30);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GiB", gib);
    return std::string(text) + " (" + std::to_string(bytes) + " bytes)";
}

void CheckMemoryBudget(uint64_t bytes, uint64_t budget, const std::string& what, const std::string& user)
{
    if (bytes <= budget) return;
    throw InputFailure(what + " needs " + MemorySizeText(bytes) + " of memory, more than the " +
                       MemorySizeText(budget) + " " + user + " may use");
}

namespace {

uint64_t ChainBytes(uint32_t width, uint32_t height, int32_t format, uint32_t levels)
{
    uint64_t bytes = 0;
    for (uint32_t level = 0; levels == 0 || level < levels; ++level) {
        const uint32_t w = texconv::LevelSide(width, level), h = texconv::LevelSide(height, level);
        // Every format takes at most 16 bytes a texel; block formats whole 4x4 blocks.
        TextureDesc desc = {sizeof(TextureDesc), w, h, 0, format, 0, nullptr};
        const uint32_t size = GetTextureDataSize(&desc);
        bytes += size != 0 ? size : uint64_t{(w + 3) / 4 * 4} * ((h + 3) / 4 * 4) * 16;
        if (w == 1 && h == 1) break;
    }
    return bytes;
}

}  // namespace

uint64_t ConversionBytes(const ConversionShape& shape)
{
    const uint64_t pixels = uint64_t{shape.width} * shape.height;
    const uint64_t image = pixels * UncompressedPixelBytes(shape.heldFormat);
    const uint64_t working = image + (shape.levels != 1 ? pixels * 16 + pixels * 16 * 4 / 3 : 0);
    const uint64_t written =
        shape.images * ChainBytes(shape.width, shape.height, shape.targetFormat, shape.levels) * (shape.zstdKtx2Output ? 3 : 1);
    return shape.images * image + working + written;
}

void CheckConversionBudget(const ConversionShape& shape)
{
    CheckMemoryBudget(ConversionBytes(shape), kConversionBudget, "the conversion", "one conversion");
}
