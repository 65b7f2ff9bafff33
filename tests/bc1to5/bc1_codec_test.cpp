// The BC1 codec's block loop: path choice, progress, cancellation, partial
// blocks and size checks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "texconv/bc1to5/BC1Codec.h"

using namespace texconv;

namespace {

enum class Path { U8, F32 };

// A BC1 codec that logs the per-block calls of its loop. Compressed blocks are
// stamped with their sequence number so that the destination shows which
// blocks were written.
class RecordingBC1 : public BC1Codec {
public:
    int32_t CompressBlockBC1U8(const uint8_t* pixels, uint8_t* block, bool allowThreeColour) override
    {
        std::array<uint8_t, 64> copy;
        std::memcpy(copy.data(), pixels, 64);
        bytePixels.push_back(copy);
        return Stamp(Path::U8, block, allowThreeColour);
    }
    int32_t CompressBlockBC1F32(const float*, uint8_t* block, bool allowThreeColour) override
    {
        return Stamp(Path::F32, block, allowThreeColour);
    }
    void DecodeColourU8(uint8_t* pixels, const uint8_t* block) override
    {
        paths.push_back(Path::U8);
        BC1Codec::DecodeColourU8(pixels, block);
    }
    void DecodeColourF32(float* pixels, const uint8_t* block) override
    {
        paths.push_back(Path::F32);
        BC1Codec::DecodeColourF32(pixels, block);
    }

    std::vector<Path> paths;
    std::vector<bool> threeColour;
    std::vector<std::array<uint8_t, 64>> bytePixels;

private:
    int32_t Stamp(Path path, uint8_t* block, bool allowThreeColour)
    {
        paths.push_back(path);
        threeColour.push_back(allowThreeColour);
        std::memset(block, static_cast<int>(paths.size()), 8);
        return 0;
    }
};

struct Progress {
    std::vector<float> percents;
    int32_t answer = 0;
    uintptr_t user2 = 0;

    static int32_t Callback(float percent, uintptr_t user1, uintptr_t user2)
    {
        auto* self = reinterpret_cast<Progress*>(user1);
        self->percents.push_back(percent);
        self->user2 = user2;
        return self->answer;
    }
    int32_t Run(Codec& codec, PixelBuffer& source, PixelBuffer& destination)
    {
        return codec.Compress(source, destination, &Callback, reinterpret_cast<uintptr_t>(this), 0xC0FFEE);
    }
};

std::unique_ptr<PixelBuffer> Buffer(int32_t kind, uint32_t width, uint32_t height, uint8_t* data = nullptr,
                                    uint32_t pitch = 0)
{
    std::unique_ptr<PixelBuffer> buffer(CreateBuffer(kind, width, height, pitch, data));
    EXPECT_NE(buffer, nullptr) << "buffer kind " << kind;
    return buffer;
}

uint32_t BitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

TEST(BC1CodecLoop, ProgressAfterEveryBlockRowCountsTheRowsBefore)
{
    struct Case {
        uint32_t width, height;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {4, 4, {0.0f}},
        {1, 1, {0.0f}},
        {16, 3, {0.0f}},
        {8, 12, {0.0f, 33.333332f, 66.666664f}},
        {5, 5, {0.0f, 50.0f}},
        {12, 28, {0.0f, 100.0f / 7, 200.0f / 7, 300.0f / 7, 400.0f / 7, 500.0f / 7, 600.0f / 7}},
    };
    for (const Case& c : cases) {
        RecordingBC1 codec;
        auto source = Buffer(BufferRgba8, c.width, c.height);
        auto destination = codec.CreateBlockBuffer(c.width, c.height, 0, nullptr);
        ASSERT_TRUE(source && destination);
        Progress progress;
        EXPECT_EQ(progress.Run(codec, *source, *destination), CodecDone);
        ASSERT_EQ(progress.percents.size(), c.expected.size()) << c.width << "x" << c.height;
        for (size_t j = 0; j < c.expected.size(); ++j) {
            const float exact = static_cast<float>(100.0 * j / c.expected.size());
            EXPECT_EQ(BitsOf(progress.percents[j]), BitsOf(exact)) << c.width << "x" << c.height << " row " << j;
            EXPECT_FLOAT_EQ(progress.percents[j], c.expected[j]);
        }
        EXPECT_EQ(progress.user2, 0xC0FFEEu);
        EXPECT_EQ(codec.paths.size(), ((c.width + 3) / 4) * ((c.height + 3) / 4));
        delete destination;
    }
}

TEST(BC1CodecLoop, CancellationLeavesOnlyTheFirstBlockRowWritten)
{
    // 8x12 pixels: three rows of two 8-byte blocks, with guard bytes around.
    constexpr size_t kGuard = 16, kBlocks = 48;
    for (int32_t answer : {1, 0x101, -1, 0x80}) {
        std::vector<uint8_t> memory(kGuard + kBlocks + kGuard, 0xA5);
        RecordingBC1 codec;
        auto source = Buffer(BufferRgba8, 8, 12);
        std::unique_ptr<PixelBuffer> destination(codec.CreateBlockBuffer(8, 12, 0, memory.data() + kGuard));
        ASSERT_TRUE(source && destination);
        Progress progress;
        progress.answer = answer;
        EXPECT_EQ(progress.Run(codec, *source, *destination), CodecCancelled) << answer;
        EXPECT_EQ(progress.percents.size(), 1u);
        for (size_t i = 0; i < memory.size(); ++i) {
            const size_t offset = i - kGuard;
            const bool firstRow = i >= kGuard && offset < 16;
            const uint8_t expected = firstRow ? static_cast<uint8_t>(1 + offset / 8) : 0xA5;
            ASSERT_EQ(memory[i], expected) << "answer " << answer << " byte " << i;
        }
    }
}

TEST(BC1CodecLoop, OnlyTheLowByteOfTheCallbackResultCancels)
{
    RecordingBC1 codec;
    auto source = Buffer(BufferRgba8, 8, 12);
    std::unique_ptr<PixelBuffer> destination(codec.CreateBlockBuffer(8, 12, 0, nullptr));
    ASSERT_TRUE(source && destination);
    Progress progress;
    progress.answer = 256;
    EXPECT_EQ(progress.Run(codec, *source, *destination), CodecDone);
    EXPECT_EQ(progress.percents.size(), 3u);
    EXPECT_EQ(codec.paths.size(), 6u);
}

TEST(BC1CodecLoop, NullCallbackProcessesEverything)
{
    RecordingBC1 codec;
    auto source = Buffer(BufferRgba8, 9, 9);
    std::vector<uint8_t> memory(3 * 3 * 8, 0);
    std::unique_ptr<PixelBuffer> destination(codec.CreateBlockBuffer(9, 9, 0, memory.data()));
    ASSERT_TRUE(source && destination);
    EXPECT_EQ(codec.Compress(*source, *destination, nullptr, 0, 0), CodecDone);
    ASSERT_EQ(codec.paths.size(), 9u);
    for (size_t block = 0; block < 9; ++block) EXPECT_EQ(memory[8 * block], block + 1);
}

TEST(BC1CodecLoop, SizeMismatchTouchesNothing)
{
    struct Case {
        uint32_t sourceWidth, sourceHeight, destinationWidth, destinationHeight;
    };
    for (const Case& c : {Case{8, 4, 12, 4}, Case{8, 8, 8, 4}, Case{4, 5, 4, 4}}) {
        RecordingBC1 codec;
        auto pixels = Buffer(BufferRgba8, c.sourceWidth, c.sourceHeight);
        std::vector<uint8_t> memory(64, 0xA5);
        std::unique_ptr<PixelBuffer> blocks(
            codec.CreateBlockBuffer(c.destinationWidth, c.destinationHeight, 0, memory.data()));
        ASSERT_TRUE(pixels && blocks);
        Progress progress;
        EXPECT_EQ(progress.Run(codec, *pixels, *blocks), CodecSizeMismatch);
        EXPECT_TRUE(progress.percents.empty());
        EXPECT_EQ(memory, std::vector<uint8_t>(64, 0xA5));

        // The other direction: the block buffer is now the source.
        std::vector<uint8_t> image(c.sourceWidth * c.sourceHeight * 4, 0x5A);
        auto target = Buffer(BufferRgba8, c.sourceWidth, c.sourceHeight, image.data());
        EXPECT_EQ(codec.Decompress(*blocks, *target), CodecSizeMismatch);
        EXPECT_TRUE(codec.paths.empty());
        EXPECT_EQ(image, std::vector<uint8_t>(image.size(), 0x5A));
    }
}

TEST(BC1CodecLoop, PathFollowsTheUncompressedBuffersStorageKind)
{
    struct Case {
        int32_t kind;
        Path path;
    };
    for (const Case& c : {Case{BufferRgba8, Path::U8}, Case{BufferRgba16, Path::U8}, Case{BufferRgbaFloat, Path::F32}}) {
        RecordingBC1 codec;
        auto pixels = Buffer(c.kind, 8, 4);
        std::unique_ptr<PixelBuffer> blocks(codec.CreateBlockBuffer(8, 4, 0, nullptr));
        ASSERT_TRUE(pixels && blocks);
        EXPECT_EQ(codec.Compress(*pixels, *blocks, nullptr, 0, 0), CodecDone);
        EXPECT_EQ(codec.paths, std::vector<Path>(2, c.path)) << "kind " << c.kind;
        EXPECT_EQ(codec.threeColour, std::vector<bool>(2, true));
        codec.paths.clear();
        EXPECT_EQ(codec.Decompress(*blocks, *pixels), CodecDone);
        EXPECT_EQ(codec.paths, std::vector<Path>(2, c.path)) << "kind " << c.kind;
    }
}

TEST(BC1CodecLoop, PartialBlocksAreReadWithEdgeReplication)
{
    // 5x5 image; pixel (x, y) has blue 10x, green 10y, red 77, alpha 255.
    std::vector<uint8_t> image(5 * 5 * 4);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            uint8_t* p = &image[4 * (5 * y + x)];
            p[0] = static_cast<uint8_t>(10 * x);
            p[1] = static_cast<uint8_t>(10 * y);
            p[2] = 77;
            p[3] = 255;
        }
    }
    RecordingBC1 codec;
    auto source = Buffer(BufferRgba8, 5, 5, image.data());
    std::unique_ptr<PixelBuffer> blocks(codec.CreateBlockBuffer(5, 5, 0, nullptr));
    ASSERT_TRUE(source && blocks);
    EXPECT_EQ(codec.Compress(*source, *blocks, nullptr, 0, 0), CodecDone);
    ASSERT_EQ(codec.bytePixels.size(), 4u);

    // Blocks in row order: (0,0), (4,0), (0,4), (4,4). A single valid column
    // or row fills its whole block side.
    const int originX[4] = {0, 4, 0, 4};
    const int originY[4] = {0, 0, 4, 4};
    for (int b = 0; b < 4; ++b) {
        for (int i = 0; i < 16; ++i) {
            const int x = originX[b] == 4 ? 4 : i % 4;
            const int y = originY[b] == 4 ? 4 : i / 4;
            const uint8_t* got = &codec.bytePixels[b][4 * i];
            EXPECT_EQ(got[0], 10 * x) << "block " << b << " pixel " << i;
            EXPECT_EQ(got[1], 10 * y) << "block " << b << " pixel " << i;
            EXPECT_EQ(got[2], 77);
            EXPECT_EQ(got[3], 255);
        }
    }
}

TEST(BC1CodecLoop, PartialBlocksWriteOnlyPixelsInsideTheImage)
{
    // Four solid blocks (colour0 = colour1, all indices 0).
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const uint32_t words[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    std::vector<uint8_t> compressed(32, 0);
    for (int b = 0; b < 4; ++b) {
        compressed[8 * b] = static_cast<uint8_t>(colours[b]);
        compressed[8 * b + 1] = static_cast<uint8_t>(colours[b] >> 8);
        compressed[8 * b + 2] = static_cast<uint8_t>(colours[b]);
        compressed[8 * b + 3] = static_cast<uint8_t>(colours[b] >> 8);
    }
    // 5x5 destination with a pitch of 24 (4 bytes of row padding) and guard
    // bytes before and after.
    constexpr size_t kGuard = 32, kPitch = 24;
    std::vector<uint8_t> memory(kGuard + 5 * kPitch + kGuard, 0x5A);
    BC1Codec codec;
    std::unique_ptr<PixelBuffer> source(codec.CreateBlockBuffer(5, 5, 0, compressed.data()));
    auto destination = Buffer(BufferRgba8, 5, 5, memory.data() + kGuard, kPitch);
    ASSERT_TRUE(source && destination);
    EXPECT_EQ(codec.Decompress(*source, *destination), CodecDone);

    for (size_t i = 0; i < memory.size(); ++i) {
        const size_t offset = i - kGuard;
        const bool inside = i >= kGuard && offset < 5 * kPitch && offset % kPitch < 20;
        if (!inside) {
            ASSERT_EQ(memory[i], 0x5A) << "byte " << i;
            continue;
        }
        const size_t x = (offset % kPitch) / 4, y = offset / kPitch;
        const uint32_t word = words[(y / 4) * 2 + x / 4];
        ASSERT_EQ(memory[i], static_cast<uint8_t>(word >> (8 * (offset % 4)))) << "pixel " << x << "," << y;
    }
}

TEST(BC1CodecLoop, BlockBufferHasEightByteBlocks)
{
    BC1Codec codec;
    EXPECT_EQ(codec.GetKind(), 2);
    for (uint32_t width : {1u, 4u, 5u, 10u}) {
        std::unique_ptr<PixelBuffer> blocks(codec.CreateBlockBuffer(width, 7, 7, nullptr));
        ASSERT_NE(blocks, nullptr);
        EXPECT_EQ(blocks->GetStorageKind(), BufferBlock4Bpp);
        EXPECT_EQ(blocks->pitch, 8 * ((width + 3) / 4));
    }
}
