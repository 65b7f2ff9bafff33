// KTX2 files written and read back: every format in 2D, cube, array and
// volume shapes with mip chains, stored plainly and with Zstandard; the
// levels come back byte for byte with the description they were written with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "texconv/formatnames.h"
#include "ktx2_test_files.h"
#include "texconv/ktx2.h"

namespace {

struct Shape {
    const char* name;
    uint32_t width, height, depth, layers, faces, levels;
};

constexpr Shape kShapes[] = {
    {"2d", 13, 7, 0, 0, 1, 4},    {"1x1", 1, 1, 0, 0, 1, 1},       {"cube", 8, 8, 0, 0, 6, 4},
    {"array", 5, 9, 0, 3, 1, 2},  {"cube array", 4, 4, 0, 2, 6, 3}, {"volume", 6, 4, 5, 0, 1, 3},
};

Ktx2WriteDesc Describe(const Shape& shape, int32_t format, uint32_t supercompression)
{
    Ktx2WriteDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = shape.width;
    desc.Height = shape.height;
    desc.Depth = shape.depth;
    desc.LayerCount = shape.layers;
    desc.FaceCount = shape.faces;
    desc.LevelCount = shape.levels;
    desc.Format = format;
    desc.Supercompression = supercompression;
    desc.Writer = "texconv test";
    return desc;
}

std::vector<std::vector<uint8_t>> PatternLevels(const Ktx2WriteDesc& desc)
{
    std::vector<std::vector<uint8_t>> levels;
    for (uint32_t level = 0; level < desc.LevelCount; ++level) {
        std::vector<uint8_t> bytes(GetKtx2LevelSize(&desc, level));
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + level * 31 + (i >> 5));
        levels.push_back(bytes);
    }
    return levels;
}

std::vector<uint8_t> WriteFile(const Ktx2WriteDesc& desc, const std::vector<std::vector<uint8_t>>& levels)
{
    return ktx2test::WriteKtx2Bytes(desc, levels);
}

void CheckRoundTrip(const Ktx2WriteDesc& desc)
{
    const auto levels = PatternLevels(desc);
    const std::vector<uint8_t> file = WriteFile(desc, levels);

    Ktx2Info info{};
    info.StructSize = sizeof info;
    ASSERT_EQ(ReadKtx2Info(file.data(), file.size(), &info), Ktx2Ok);
    EXPECT_EQ(info.Format, desc.Format);
    EXPECT_EQ(info.Width, desc.Width);
    EXPECT_EQ(info.Height, desc.Height);
    EXPECT_EQ(info.Depth, desc.Depth);
    EXPECT_EQ(info.LayerCount, desc.LayerCount);
    EXPECT_EQ(info.FaceCount, desc.FaceCount);
    EXPECT_EQ(info.LevelCount, desc.LevelCount);
    EXPECT_EQ(info.Supercompression, desc.Supercompression);
    uint64_t previousOffset = file.size();
    for (uint32_t level = 0; level < desc.LevelCount; ++level) {
        const Ktx2LevelInfo& entry = info.Levels[level];
        // Smallest level first in the file.
        EXPECT_LT(entry.Offset, previousOffset) << "level " << level;
        previousOffset = entry.Offset;
        std::vector<uint8_t> read(entry.Size);
        ASSERT_EQ(ReadKtx2Level(&info, file.data(), file.size(), level, read.data(), read.size()), Ktx2Ok);
        EXPECT_EQ(read, levels[level]) << "level " << level;
    }
    Ktx2KeyValue writer{};
    ASSERT_EQ(FindKtx2KeyValue(&info, file.data(), file.size(), "KTXwriter", &writer), Ktx2Ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer.Value), writer.ValueSize),
              std::string("texconv test", 13));
}

class Ktx2RoundTrip : public testing::TestWithParam<int32_t> {};

TEST_P(Ktx2RoundTrip, LevelsAndDescriptionComeBackInEveryShape)
{
    for (const Shape& shape : kShapes) {
        for (uint32_t scheme : {KTX2_SUPERCOMPRESSION_NONE, KTX2_SUPERCOMPRESSION_ZSTD}) {
            SCOPED_TRACE(std::string(shape.name) + (scheme != 0 ? " zstd" : ""));
            CheckRoundTrip(Describe(shape, GetParam(), scheme));
        }
    }
}

std::vector<int32_t> AllFormats()
{
    std::vector<int32_t> formats;
    for (int32_t format = 0; GetTextureFormatName(format) != nullptr; ++format) formats.push_back(format);
    return formats;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, Ktx2RoundTrip, testing::ValuesIn(AllFormats()),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             std::string name = GetTextureFormatName(info.param);
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
