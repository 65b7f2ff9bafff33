// Layout and packed-block transfers of the block buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/BufferTestSupport.h"
#include "texconv/buffers/BlockBuffer.h"
#include "texconv/buffers/Rgba8Buffer.h"

using namespace texconv;
using buffertest::GuardedImage;

// A pitch below one row of whole blocks (0 included) packs the rows; a
// larger one is kept.
TEST(BlockBuffer, PitchIsAtLeastOneRowOfWholeBlocks)
{
    struct Case {
        uint32_t bitsPerPixel, width, givenPitch, pitch, blockBytes;
        int32_t storageKind;
    };
    const Case cases[] = {
        {4, 4, 0, 8, 8, 4},    {4, 5, 0, 16, 8, 4},    {4, 1, 0, 8, 8, 4},    {4, 10, 1000, 1000, 8, 4},
        {8, 10, 7, 48, 16, 5}, {16, 10, 0, 96, 32, 6}, {12, 4, 0, 24, 24, 0}, {4, 10, 23, 24, 8, 4},
    };
    uint8_t memory[256];
    for (const Case& c : cases) {
        BlockBuffer buffer(4, 4, c.bitsPerPixel, c.width, 3, c.givenPitch, memory);
        EXPECT_EQ(buffer.pitch, c.pitch) << c.bitsPerPixel << " bpp, width " << c.width;
        EXPECT_EQ(buffer.blockBytes, c.blockBytes);
        EXPECT_EQ(buffer.GetStorageKind(), c.storageKind);
        EXPECT_EQ(buffer.blockWidth, 4u);
        EXPECT_EQ(buffer.blockHeight, 4u);
        EXPECT_EQ(buffer.bitsPerPixel, c.bitsPerPixel);
    }
}

// A 5 x 6 image of 16-byte blocks: two blocks across, two rows of blocks.
TEST(BlockBuffer, BlocksAreAddressedByThePixelsTheyCover)
{
    const uint32_t pitch = 32;
    GuardedImage memory(1, pitch, 2, pitch);
    BlockBuffer buffer(4, 4, 8, 5, 6, 0, memory.data());
    ASSERT_EQ(buffer.pitch, pitch);
    uint32_t stored[4][4];
    for (uint32_t b = 0; b < 4; ++b) {
        for (uint32_t w = 0; w < 4; ++w) stored[b][w] = 0x01000000u * (b + 1) + w;
    }
    const uint32_t corners[4][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
    for (uint32_t b = 0; b < 4; ++b) {
        ASSERT_TRUE(buffer.WritePackedBlock(corners[b][0], corners[b][1], stored[b], 4));
    }
    // Row of blocks after row of blocks, blocks left to right, no gaps.
    for (uint32_t b = 0; b < 4; ++b) {
        EXPECT_EQ(std::memcmp(memory.data() + 16 * b, stored[b], 16), 0) << "block " << b;
    }

    uint32_t words[4];
    ASSERT_TRUE(buffer.ReadPackedBlock(4, 5, words, 4));  // pixel (4, 5) lies in block column 1, row 1
    EXPECT_EQ(std::memcmp(words, stored[3], 16), 0);
    ASSERT_TRUE(buffer.ReadPackedBlock(3, 2, words, 4));
    EXPECT_EQ(std::memcmp(words, stored[0], 16), 0);
}

TEST(BlockBuffer, PackedBlockRequestsAreChecked)
{
    GuardedImage memory(1, 16, 2, 16);
    BlockBuffer small(4, 4, 4, 5, 6, 0, memory.data());  // 8-byte blocks, 2 x 2 of them
    const std::vector<uint8_t> before = memory.Snapshot();
    uint32_t words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        uint32_t x, y, count;
        bool served;
    };
    // The test is against the image size, not the padded block grid: x = 6
    // lies in block column 1 but outside a 5-pixel-wide image.
    const Case cases[] = {{4, 2, 2, true},  {3, 5, 2, true},  {6, 0, 2, false}, {0, 6, 2, false},
                          {0, 0, 4, false}, {0, 0, 1, false}, {0, 0, 0, false}, {0xFFFFFFFF, 0, 2, false}};
    for (const Case& c : cases) {
        uint32_t out[8] = {};
        EXPECT_EQ(small.ReadPackedBlock(c.x, c.y, out, c.count), c.served) << c.x << "," << c.y << " count " << c.count;
        if (!c.served) {
            EXPECT_FALSE(small.WritePackedBlock(c.x, c.y, words, c.count));
        }
    }
    EXPECT_EQ(memory.ChangesOutside(before, 0, 0, 0, 0), "");
    EXPECT_FALSE(small.ReadPackedBlock(0, 0, nullptr, 2));
    EXPECT_FALSE(small.WritePackedBlock(0, 0, nullptr, 2));

    // A write changes exactly its own block.
    ASSERT_TRUE(small.WritePackedBlock(4, 4, words, 2));
    EXPECT_EQ(memory.ChangesOutside(before, 8, 1, 8, 1), "");
    EXPECT_EQ(std::memcmp(memory.data() + 16 + 8, words, 8), 0);

    GuardedImage wide(1, 16, 1, 16);
    BlockBuffer sixteen(4, 4, 8, 4, 4, 0, wide.data());
    EXPECT_FALSE(sixteen.ReadPackedBlock(0, 0, words, 2));
    EXPECT_TRUE(sixteen.ReadPackedBlock(0, 0, words, 4));
}

TEST(BlockBuffer, EveryChannelAndPixelRequestFails)
{
    std::vector<uint8_t> memory(64);
    for (uint32_t bits : {4u, 8u, 16u}) {
        BlockBuffer buffer(4, 4, bits, 4, 4, 0, memory.data());
        for (const buffertest::AreaRequest& request : buffertest::AllAreaRequests()) {
            EXPECT_FALSE(request.call(buffer, 0, 0)) << request.name;
            EXPECT_FALSE(buffer.busy) << request.name;
        }
    }
}

// Nothing can be written into a block buffer; nothing read from one is
// written into a pixel buffer.
TEST(BlockBuffer, CopiesToAndFromPixelBuffersWriteNothing)
{
    GuardedImage blocks(1, 32, 2, 32);
    GuardedImage pixels(4, 5, 6, 20);
    BlockBuffer blockBuffer(4, 4, 8, 5, 6, 0, blocks.data());
    Rgba8Buffer pixelBuffer(5, 6, 0, pixels.data());
    const std::vector<uint8_t> blocksBefore = blocks.Snapshot();
    const std::vector<uint8_t> pixelsBefore = pixels.Snapshot();
    blockBuffer.CopyFrom(pixelBuffer);
    pixelBuffer.CopyFrom(blockBuffer);
    EXPECT_EQ(blocks.ChangesOutside(blocksBefore, 0, 0, 0, 0), "");
    EXPECT_EQ(pixels.ChangesOutside(pixelsBefore, 0, 0, 0, 0), "");
}

TEST(BlockBuffer, UnusableBlockShapesLeaveNoMemory)
{
    uint8_t memory[64];
    BlockBuffer zeroWide(0, 4, 8, 4, 4, 0, memory);
    EXPECT_EQ(zeroWide.data, nullptr);
    uint32_t words[4] = {};
    EXPECT_FALSE(zeroWide.ReadPackedBlock(0, 0, words, 0));
    BlockBuffer zeroHigh(4, 0, 8, 4, 4, 0, nullptr);
    EXPECT_EQ(zeroHigh.data, nullptr);
    EXPECT_FALSE(zeroHigh.WritePackedBlock(0, 0, words, 0));
}
