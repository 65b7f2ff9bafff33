// ConvertTexture over every pair of formats: which pairs convert, how much
// memory each side occupies, and that refused pairs leave the destination alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/codec_images.h"
#include "texconv/texconv.h"

using namespace codectest;

namespace {

constexpr uint32_t kWidth = 5;
constexpr uint32_t kHeight = 5;  // 2 x 2 blocks, three of them partial
constexpr size_t kGuard = 16;

TEST(ConvertFormats, BlockFormatSizes)
{
    for (int32_t format = FormatBC1; format <= FormatBC7; ++format) {
        std::vector<uint8_t> none;
        const TextureDesc desc = Describe(kWidth, kHeight, format, none);
        EXPECT_EQ(GetTextureDataSize(&desc), 4 * BlockBytes(format)) << format;
    }
}

// Every uncompressed format to every block format and back: result 0, and
// nothing written past GetTextureDataSize of the destination.
TEST(ConvertFormats, EveryUncompressedAndBlockPairConvertsBothWays)
{
    const Image image = NoisyImage(kWidth, kHeight, 1);
    for (int32_t pixels = FormatRGBA8; pixels <= FormatRGBAFloat; ++pixels) {
        for (int32_t blockFormat = FormatBC1; blockFormat <= FormatBC7; ++blockFormat) {
            SCOPED_TRACE(::testing::Message() << "pixels " << pixels << " blocks " << blockFormat);
            std::vector<uint8_t> source = ToMemory(image, pixels);
            std::vector<uint8_t> blocks = TextureMemory(kWidth, kHeight, blockFormat);
            const size_t blockSize = blocks.size();
            blocks.resize(blockSize + kGuard, 0xEE);
            const TextureDesc sourceDesc = Describe(kWidth, kHeight, pixels, source);
            TextureDesc blockDesc = Describe(kWidth, kHeight, blockFormat, blocks);
            EXPECT_EQ(ConvertTexture(&sourceDesc, &blockDesc, nullptr, nullptr, 0, 0), ConvertOk);
            EXPECT_TRUE(std::all_of(blocks.begin() + blockSize, blocks.end(), [](uint8_t b) { return b == 0xEE; }));

            std::vector<uint8_t> target = TextureMemory(kWidth, kHeight, pixels);
            const size_t targetSize = target.size();
            target.resize(targetSize + kGuard, 0xEE);
            blockDesc.DataSize = static_cast<uint32_t>(blockSize);
            const TextureDesc targetDesc = Describe(kWidth, kHeight, pixels, target);
            EXPECT_EQ(ConvertTexture(&blockDesc, &targetDesc, nullptr, nullptr, 0, 0), ConvertOk);
            EXPECT_TRUE(std::all_of(target.begin() + targetSize, target.end(), [](uint8_t b) { return b == 0xEE; }));
        }
    }
}

// Block formats convert only to themselves, and then only as a byte copy.
TEST(ConvertFormats, BlockToBlockIsACopyOrRefused)
{
    for (int32_t from = FormatBC1; from <= FormatBC7; ++from) {
        std::vector<uint8_t> source = TextureMemory(kWidth, kHeight, from, 0, 0x5A);
        const TextureDesc sourceDesc = Describe(kWidth, kHeight, from, source);
        for (int32_t to = FormatBC1; to <= FormatBC7; ++to) {
            SCOPED_TRACE(::testing::Message() << from << " to " << to);
            std::vector<uint8_t> target = TextureMemory(kWidth, kHeight, to, 0, 0x11);
            const TextureDesc targetDesc = Describe(kWidth, kHeight, to, target);
            const ConvertResult result = ConvertTexture(&sourceDesc, &targetDesc, nullptr, nullptr, 0, 0);
            if (from == to) {
                EXPECT_EQ(result, ConvertOk);
                EXPECT_EQ(target, source);
            } else {
                EXPECT_EQ(result, ConvertUnsupported);
                EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](uint8_t b) { return b == 0x11; }));
            }
        }
    }
}

}  // namespace
