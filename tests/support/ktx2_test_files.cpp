#include "ktx2_test_files.h"

#include <gtest/gtest.h>

namespace ktx2test {

std::vector<uint8_t> WriteKtx2Bytes(const Ktx2WriteDesc& desc, const Levels& levels)
{
    std::vector<const uint8_t*> pointers;
    for (const auto& level : levels) pointers.push_back(level.data());
    std::vector<uint8_t> file(GetKtx2FileBound(&desc));
    uint64_t size = 0;
    EXPECT_EQ(WriteKtx2File(&desc, pointers.data(), file.data(), file.size(), &size), Ktx2Ok);
    file.resize(size);
    return file;
}

void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(value >> (8 * i));
}

void Put64(std::vector<uint8_t>& file, size_t at, uint64_t value)
{
    Put32(file, at, uint32_t(value));
    Put32(file, at + 4, uint32_t(value >> 32));
}

uint32_t Get32(const std::vector<uint8_t>& file, size_t at)
{
    return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
           uint32_t(file[at + 3]) << 24;
}

uint64_t Get64(const std::vector<uint8_t>& file, size_t at) { return Get32(file, at) | uint64_t{Get32(file, at + 4)} << 32; }

std::vector<uint8_t> KindTextureKtx2Bytes(const ddstest::KindTexture& texture)
{
    Ktx2WriteDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = texture.width;
    desc.Height = texture.height;
    desc.Depth = texture.kind == DdsKind3D ? texture.depth : 0;
    desc.LayerCount = texture.layers > 1 ? texture.layers : 0;
    desc.FaceCount = texture.kind == DdsKindCube ? 6 : 1;
    desc.LevelCount = texture.levelCount;
    desc.Format = texture.format;
    Levels levels(texture.levelCount);
    for (uint32_t level = 0; level < texture.levelCount; ++level) {
        const uint32_t slices = texture.depth >> level == 0 ? 1 : texture.depth >> level;
        for (uint32_t layer = 0; layer < texture.layers; ++layer) {
            for (uint32_t face = 0; face < desc.FaceCount; ++face) {
                for (uint32_t slice = 0; slice < slices; ++slice) {
                    const std::vector<uint8_t>& data =
                        texture.slices[ddstest::SliceIndex(texture, layer * desc.FaceCount + face, level, slice)].data;
                    levels[level].insert(levels[level].end(), data.begin(), data.end());
                }
            }
        }
    }
    return WriteKtx2Bytes(desc, levels);
}

}  // namespace ktx2test
