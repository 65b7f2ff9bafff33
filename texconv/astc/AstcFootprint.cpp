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
static_assert(sizeof kFootprints / sizeof kFootprints[0] == kAstcFootprintCount, "one entry per footprint");
// The kinds whose formats interleave by footprint; the full HDR kind's
// formats follow them in a run of their own.
constexpr int32_t kInterleavedKinds = 3;

bool IsInterleaved(int32_t format)
{
    return format >= FormatASTC4x4 && format < FormatASTC4x4 + kInterleavedKinds * kAstcFootprintCount;
}

bool IsHdrAlpha(int32_t format)
{
    return format >= FormatASTC4x4HDRAlpha && format < FormatASTC4x4HDRAlpha + kAstcFootprintCount;
}

}  // namespace

int32_t AstcFootprintIndex(int32_t format)
{
    if (IsInterleaved(format)) return (format - FormatASTC4x4) / kInterleavedKinds;
    if (IsHdrAlpha(format)) return format - FormatASTC4x4HDRAlpha;
    return -1;
}

bool GetAstcFootprint(int32_t format, uint32_t* blockWidth, uint32_t* blockHeight, int* kind)
{
    const int32_t index = AstcFootprintIndex(format);
    if (index < 0) return false;
    if (blockWidth != nullptr) *blockWidth = kFootprints[index].width;
    if (blockHeight != nullptr) *blockHeight = kFootprints[index].height;
    if (kind != nullptr) *kind = IsHdrAlpha(format) ? AstcHdrAlpha : (format - FormatASTC4x4) % kInterleavedKinds;
    return true;
}

int32_t FindAstcFormat(uint32_t blockWidth, uint32_t blockHeight, int kind)
{
    if (kind < AstcLdr || kind > AstcHdrAlpha) return -1;
    for (int32_t i = 0; i < kAstcFootprintCount; ++i) {
        if (kFootprints[i].width == blockWidth && kFootprints[i].height == blockHeight)
            return kind == AstcHdrAlpha ? FormatASTC4x4HDRAlpha + i : FormatASTC4x4 + kInterleavedKinds * i + kind;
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
