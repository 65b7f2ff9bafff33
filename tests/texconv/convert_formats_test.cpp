// ConvertTexture over every pair of formats: which pairs convert, how much
// memory each side occupies, and that refused pairs leave the destination alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/codec_images.h"
#include "texconv/texconv.h"

using namespace codectest;

namespace {

// Drives ConvertTexture over a 5x5 texture and checks the result code, the bytes touched and, for
// padded block rows, the exact layout. The converting tests allocate memory for both sides, wrap
// it in a TextureDesc and then convert, so a vector must have its final size before it is
// described. Memory that has to stay unwritten is prefilled with a known byte and compared
// afterwards. Formats are walked as integers, which covers them all only while the enumerators
// between the loop ends are consecutive.
constexpr uint32_t kWidth = 5;
constexpr uint32_t kHeight = 5;  // 2 x 2 blocks, three of them partial
// Bytes appended behind a destination; an overrun is noticed only within this distance and only if
// it writes something other than the fill byte.
constexpr size_t kGuard = 16;

TEST(ConvertFormats, BlockFormatSizes)
{
    for (int32_t format = FormatBC1; format <= FormatBC7; ++format) {
        std::vector<uint8_t> none;
        const TextureDesc desc = Describe(kWidth, kHeight, format, none);
        // Five pixels round up to two blocks in each direction, so four blocks are expected: 32
        // bytes for an 8-byte block, 64 for a 16-byte one.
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
            // Taken before the guard is appended, since it marks where the texture ends and the
            // guard begins.
            const size_t blockSize = blocks.size();
            // Growing the vector may move its storage, so this has to happen before the descriptor
            // is built from it.
            blocks.resize(blockSize + kGuard, 0xEE);
            const TextureDesc sourceDesc = Describe(kWidth, kHeight, pixels, source);
            TextureDesc blockDesc = Describe(kWidth, kHeight, blockFormat, blocks);
            EXPECT_EQ(ConvertTexture(&sourceDesc, &blockDesc, nullptr, nullptr, 0, 0), ConvertOk);
            EXPECT_TRUE(std::all_of(blocks.begin() + blockSize, blocks.end(), [](uint8_t b) { return b == 0xEE; }));

            std::vector<uint8_t> target = TextureMemory(kWidth, kHeight, pixels);
            const size_t targetSize = target.size();
            target.resize(targetSize + kGuard, 0xEE);
            // The same record now serves as the source, with its size cut back to the texture
            // alone: the way back must work without counting the guard as data.
            blockDesc.DataSize = static_cast<uint32_t>(blockSize);
            const TextureDesc targetDesc = Describe(kWidth, kHeight, pixels, target);
            EXPECT_EQ(ConvertTexture(&blockDesc, &targetDesc, nullptr, nullptr, 0, 0), ConvertOk);
            EXPECT_TRUE(std::all_of(target.begin() + targetSize, target.end(), [](uint8_t b) { return b == 0xEE; }));
        }
    }
}

// A block texture's pitch is the distance between rows of blocks: a padded
// block texture holds the packed one's rows at its pitch, its padding is
// never written, and it decompresses to the same pixels.
TEST(ConvertFormats, BlockRowsFollowThePitch)
{
    const Image image = NoisyImage(kWidth, kHeight, 2);
    std::vector<uint8_t> pixels = ToMemory(image, FormatRGBA8);
    const TextureDesc pixelDesc = Describe(kWidth, kHeight, FormatRGBA8, pixels);
    for (int32_t format : {FormatBC1, FormatBC3, FormatBC5RG}) {
        SCOPED_TRACE(::testing::Message() << "format " << format);
        // Two blocks make a row: 16 bytes for BC1 and 32 for the others, giving pitches of 24 and
        // 40.
        const size_t rowBytes = 2 * BlockBytes(format);
        const uint32_t pitch = static_cast<uint32_t>(rowBytes + 8);
        std::vector<uint8_t> packed = TextureMemory(kWidth, kHeight, format);
        std::vector<uint8_t> padded = TextureMemory(kWidth, kHeight, format, pitch, 0xEE);
        // Fatal on failure, because the row copies below index the expected bytes by this pitch.
        ASSERT_EQ(padded.size(), 2 * pitch);
        const TextureDesc packedDesc = Describe(kWidth, kHeight, format, packed);
        const TextureDesc paddedDesc = Describe(kWidth, kHeight, format, padded, pitch);
        ASSERT_EQ(ConvertTexture(&pixelDesc, &packedDesc, nullptr, nullptr, 0, 0), ConvertOk);
        ASSERT_EQ(ConvertTexture(&pixelDesc, &paddedDesc, nullptr, nullptr, 0, 0), ConvertOk);
        // Starts with the same fill as the padded texture, then receives just the block rows. For
        // BC1, packed bytes 0-15 stay at 0 and 16-31 move to 24, leaving 16-23 and 40-47 at 0xEE.
        std::vector<uint8_t> expected(padded.size(), 0xEE);
        for (size_t row = 0; row < 2; ++row) {
            std::copy_n(packed.begin() + row * rowBytes, rowBytes, expected.begin() + row * pitch);
        }
        EXPECT_EQ(padded, expected);

        std::vector<uint8_t> fromPacked = TextureMemory(kWidth, kHeight, FormatRGBA8);
        std::vector<uint8_t> fromPadded = TextureMemory(kWidth, kHeight, FormatRGBA8);
        const TextureDesc fromPackedDesc = Describe(kWidth, kHeight, FormatRGBA8, fromPacked);
        const TextureDesc fromPaddedDesc = Describe(kWidth, kHeight, FormatRGBA8, fromPadded);
        ASSERT_EQ(ConvertTexture(&packedDesc, &fromPackedDesc, nullptr, nullptr, 0, 0), ConvertOk);
        ASSERT_EQ(ConvertTexture(&paddedDesc, &fromPaddedDesc, nullptr, nullptr, 0, 0), ConvertOk);
        // The two results are compared with each other and not with the source image, because
        // block compression loses detail.
        EXPECT_EQ(fromPadded, fromPacked);
    }
}

// Block formats convert only to themselves, and then only as a byte copy.
TEST(ConvertFormats, BlockToBlockIsACopyOrRefused)
{
    for (int32_t from = FormatBC1; from <= FormatBC7; ++from) {
        // Any bytes will do as blocks here, since equal formats are copied without being decoded.
        std::vector<uint8_t> source = TextureMemory(kWidth, kHeight, from, 0, 0x5A);
        const TextureDesc sourceDesc = Describe(kWidth, kHeight, from, source);
        for (int32_t to = FormatBC1; to <= FormatBC7; ++to) {
            SCOPED_TRACE(::testing::Message() << from << " to " << to);
            // A fill different from the source's, so that a copied target and an untouched one can
            // be told apart.
            std::vector<uint8_t> target = TextureMemory(kWidth, kHeight, to, 0, 0x11);
            const TextureDesc targetDesc = Describe(kWidth, kHeight, to, target);
            const ConvertResult result = ConvertTexture(&sourceDesc, &targetDesc, nullptr, nullptr, 0, 0);
            if (from == to) {
                EXPECT_EQ(result, ConvertOk);
                EXPECT_EQ(target, source);
            } else {
                // Equal block sizes do not help: BC1 and BC4 both use 8 bytes per block and are
                // still refused.
                EXPECT_EQ(result, ConvertUnsupported);
                EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](uint8_t b) { return b == 0x11; }));
            }
        }
    }
}

}  // namespace
