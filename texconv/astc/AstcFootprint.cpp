#include "texconv/astc/AstcFootprint.h"

#include "texconv/texconv.h"

namespace texconv {
namespace {

struct Footprint {
    uint8_t width;
    uint8_t height;
};

// In the order of the format values.
constexpr Footprint kFootprints[] = {{4, 4},  {5, 4},  {5, 5},  {6, 5},   {6, 6},   {8, 5},   {8, 6},
                                     {8, 8},  {10, 5}, {10, 6}, {10, 8},  {10, 10}, {12, 10}, {12, 12}};
constexpr int32_t kFootprintCount = static_cast<int32_t>(sizeof kFootprints / sizeof kFootprints[0]);
constexpr int32_t kKinds = 3;

}  // namespace

bool GetAstcFootprint(int32_t format, uint32_t* blockWidth, uint32_t* blockHeight, int* kind)
{
    if (format < FormatASTC4x4 || format >= FormatASTC4x4 + kKinds * kFootprintCount) return false;
    const int32_t index = (format - FormatASTC4x4) / kKinds;
    if (blockWidth != nullptr) *blockWidth = kFootprints[index].width;
    if (blockHeight != nullptr) *blockHeight = kFootprints[index].height;
    if (kind != nullptr) *kind = (format - FormatASTC4x4) % kKinds;
    return true;
}

int32_t FindAstcFormat(uint32_t blockWidth, uint32_t blockHeight, int kind)
{
    if (kind < 0 || kind >= kKinds) return -1;
    for (int32_t i = 0; i < kFootprintCount; ++i) {
        if (kFootprints[i].width == blockWidth && kFootprints[i].height == blockHeight)
            return FormatASTC4x4 + kKinds * i + kind;
    }
    return -1;
}

bool GetAstcLayout(int32_t format, uint32_t width, uint32_t height, uint32_t pitch, AstcLayout* layout)
{
    AstcLayout result;
    if (!GetAstcFootprint(format, &result.blockWidth, &result.blockHeight, &result.kind)) return false;
    result.across = static_cast<uint32_t>((uint64_t{width} + result.blockWidth - 1) / result.blockWidth);
    result.down = static_cast<uint32_t>((uint64_t{height} + result.blockHeight - 1) / result.blockHeight);
    result.packedRowBytes = uint64_t{result.across} * kAstcBlockBytes;
    result.pitch = pitch != 0 ? pitch : result.packedRowBytes;
    *layout = result;
    return true;
}

}  // namespace texconv
