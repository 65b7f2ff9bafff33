#include "texconv/ktx2/Ktx2Geometry.h"

#include "texconv/texconv.h"

namespace texconv {
namespace ktx2 {

uint32_t FullLevelCount(uint32_t width, uint32_t height, uint32_t depth)
{
    uint32_t side = width > height ? width : height;
    if (depth > side) side = depth;
    uint32_t count = 0;
    for (; side != 0; side >>= 1) ++count;
    return count;
}

uint64_t LevelBytes(const LevelShape& shape)
{
    TextureDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = shape.width;
    desc.Height = shape.height;
    desc.Format = shape.format;
    const uint64_t slice = GetTextureDataSize(&desc);
    if (slice == 0 || shape.depth == 0 || shape.images == 0) return 0;
    constexpr uint64_t kLimit = uint64_t{1} << 62;
    const uint64_t slices = uint64_t{shape.depth} * shape.images;  // below 2^64: both are 32-bit
    if (slices > kLimit / slice) return 0;
    return slice * slices;
}

uint32_t LevelAlignment(uint32_t blockBytes)
{
    // Texel blocks are 4, 8 or 16 bytes here, or 1 and 2 for narrow layouts.
    if (blockBytes == 0) return 4;
    uint32_t alignment = blockBytes;
    while (alignment % 4 != 0) alignment *= 2;
    return alignment;
}

}  // namespace ktx2
}  // namespace texconv
