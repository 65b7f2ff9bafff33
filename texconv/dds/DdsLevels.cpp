/*
 * Sizes one level through GetTextureDataSize and counts the levels of a full chain.
 */
#include "texconv/dds/DdsLevels.h"

#include "texconv/dds.h"

namespace texconv {
namespace dds {

uint32_t LevelDataSize(int32_t format, uint32_t width, uint32_t height)
{
    TextureDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = width;
    desc.Height = height;
    desc.Format = format;
    return GetTextureDataSize(&desc);
}

}  // namespace dds
}  // namespace texconv

extern "C" uint32_t GetDdsFullLevelCount(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0) return 0;
    uint32_t side = width > height ? width : height;
    uint32_t count = 0;
    // Each halving is one level: 256 reaches 0 after nine shifts, giving 9.
    for (; side != 0; side >>= 1) ++count;
    return count;
}
