// ConvertTexture to and from BC1: the blocks are those of the per-block
// compressors and decoders, pitches are honoured, progress and cancellation
// reach the caller.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "texconv/BlockCodec.h"
#include "texconv/bc1to5/blockcomp/ColourBlockCompressor.h"
#include "texconv/texconv.h"

using namespace texconv;

namespace {

TextureDesc Describe(uint32_t width, uint32_t height, int32_t format, std::vector<uint8_t>& memory,
                     uint32_t pitch = 0)
{
    TextureDesc desc{sizeof(TextureDesc), width, height, pitch, format, 0, nullptr};
    const uint32_t size = GetTextureDataSize(&desc);
    if (memory.size() < size) memory.resize(size);
    desc.DataSize = static_cast<uint32_t>(memory.size());
    desc.Data = memory.data();
    return desc;
}

// An 8-bit image with some structure in every block, bytes blue, green, red, alpha.
std::vector<uint8_t> TestImage(uint32_t width, uint32_t height, uint32_t pitch)
{
    std::vector<uint8_t> image(pitch * height, 0xEE);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &image[y * pitch + 4 * x];
            p[0] = static_cast<uint8_t>(x * 29 + y * 3);
            p[1] = static_cast<uint8_t>(y * 31 + (x & 1) * 40);
            p[2] = static_cast<uint8_t>(200 - x * 7 - y * 11);
            p[3] = 255;
        }
    }
    return image;
}

// The 4x4 area at (x0, y0) of an 8-bit image whose sides are multiples of 4.
std::array<uint8_t, 64> AreaU8(const std::vector<uint8_t>& image, uint32_t pitch, uint32_t x0, uint32_t y0)
{
    std::array<uint8_t, 64> area;
    for (uint32_t i = 0; i < 16; ++i) {
        std::memcpy(&area[4 * i], &image[(y0 + i / 4) * pitch + 4 * (x0 + i % 4)], 4);
    }
    return area;
}

std::unique_ptr<BlockCodec> NewBC1() { return std::unique_ptr<BlockCodec>(static_cast<BlockCodec*>(CreateCodec(2))); }

}  // namespace

TEST(ConvertBC1, CompressesEveryBlockWithTheColourCompressor)
{
    constexpr uint32_t kWidth = 12, kHeight = 8, kPitch = 52;  // 4 bytes of row padding
    std::vector<uint8_t> image = TestImage(kWidth, kHeight, kPitch);
    std::vector<uint8_t> compressed;
    const TextureDesc source = Describe(kWidth, kHeight, FormatRGBA8, image, kPitch);
    const TextureDesc destination = Describe(kWidth, kHeight, FormatBC1, compressed);
    ASSERT_EQ(compressed.size(), 3u * 2u * 8u);
    ASSERT_EQ(ConvertTexture(&source, &destination, nullptr, nullptr, 0, 0), ConvertOk);

    for (uint32_t by = 0; by < 2; ++by) {
        for (uint32_t bx = 0; bx < 3; ++bx) {
            alignas(16) std::array<uint8_t, 64> area = AreaU8(image, kPitch, 4 * bx, 4 * by);
            uint8_t expected[8];
            CompressColourBlock8(area.data(), expected, 16, IsSse2Available(), true);
            EXPECT_EQ(std::memcmp(&compressed[8 * (3 * by + bx)], expected, 8), 0) << bx << "," << by;
        }
    }
}

TEST(ConvertBC1, SixteenBitSourcesTakeTheBytePathAndFloatSourcesTheFloatPath)
{
    constexpr uint32_t kWidth = 8, kHeight = 4;
    std::vector<uint8_t> bytes = TestImage(kWidth, kHeight, 4 * kWidth);
    std::vector<uint8_t> wide(kWidth * kHeight * 8);
    std::vector<uint8_t> floats(kWidth * kHeight * 16);
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
        const uint8_t rgba[4] = {bytes[4 * i + 2], bytes[4 * i + 1], bytes[4 * i], bytes[4 * i + 3]};
        for (int c = 0; c < 4; ++c) {
            const uint16_t v16 = static_cast<uint16_t>(rgba[c] * 257);
            const float vf = rgba[c] / 255.0f;
            std::memcpy(&wide[8 * i + 2 * c], &v16, 2);
            std::memcpy(&floats[16 * i + 4 * c], &vf, 4);
        }
    }
    std::vector<uint8_t> fromBytes, fromWide, fromFloats;
    const TextureDesc bytesDesc = Describe(kWidth, kHeight, FormatRGBA8, bytes);
    const TextureDesc wideDesc = Describe(kWidth, kHeight, FormatRGBA16, wide);
    const TextureDesc floatDesc = Describe(kWidth, kHeight, FormatRGBAFloat, floats);
    const TextureDesc out1 = Describe(kWidth, kHeight, FormatBC1, fromBytes);
    const TextureDesc out2 = Describe(kWidth, kHeight, FormatBC1, fromWide);
    const TextureDesc out3 = Describe(kWidth, kHeight, FormatBC1, fromFloats);
    ASSERT_EQ(ConvertTexture(&bytesDesc, &out1, nullptr, nullptr, 0, 0), ConvertOk);
    ASSERT_EQ(ConvertTexture(&wideDesc, &out2, nullptr, nullptr, 0, 0), ConvertOk);
    ASSERT_EQ(ConvertTexture(&floatDesc, &out3, nullptr, nullptr, 0, 0), ConvertOk);
    EXPECT_EQ(fromWide, fromBytes);

    for (uint32_t bx = 0; bx < 2; ++bx) {
        alignas(16) float area[64];
        for (uint32_t i = 0; i < 16; ++i) {
            std::memcpy(&area[4 * i], &floats[16 * ((i / 4) * kWidth + 4 * bx + i % 4)], 16);
        }
        uint8_t expected[8];
        CompressColourBlock32F(area, expected, 16, IsSse2Available(), true);
        EXPECT_EQ(std::memcmp(&fromFloats[8 * bx], expected, 8), 0) << bx;
    }
}

TEST(ConvertBC1, DecompressesIntoEveryUncompressedFormat)
{
    // 5x3: two blocks, the right one partial; random-looking block contents.
    std::vector<uint8_t> compressed = {0x00, 0xF8, 0x1F, 0x00, 0x1B, 0xE4, 0x4E, 0xB1,
                                       0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x1B, 0xB1, 0x4E};
    const TextureDesc source = Describe(5, 3, FormatBC1, compressed);
    auto codec = NewBC1();
    uint8_t blockBytes[2][64];
    float blockFloats[2][64];
    for (int b = 0; b < 2; ++b) {
        codec->DecodeColourU8(blockBytes[b], &compressed[8 * b]);
        codec->DecodeColourF32(blockFloats[b], &compressed[8 * b]);
    }

    struct Case {
        int32_t format;
        uint32_t pixelBytes;
    };
    for (const Case& c : {Case{FormatRGBA8, 4}, Case{FormatRGBA16, 8}, Case{FormatRGBAFloat, 16}}) {
        const uint32_t pitch = 5 * c.pixelBytes + 12;
        std::vector<uint8_t> memory(3 * pitch, 0x5A);
        const TextureDesc destination = Describe(5, 3, c.format, memory, pitch);
        ASSERT_EQ(ConvertTexture(&source, &destination, nullptr, nullptr, 0, 0), ConvertOk) << c.format;
        for (uint32_t y = 0; y < 3; ++y) {
            for (uint32_t x = 0; x < 5; ++x) {
                const uint32_t b = x / 4, i = 4 * y + x % 4;
                const uint8_t* p = &memory[y * pitch + x * c.pixelBytes];
                if (c.format == FormatRGBA8) {
                    EXPECT_EQ(std::memcmp(p, &blockBytes[b][4 * i], 4), 0) << x << "," << y;
                } else if (c.format == FormatRGBA16) {
                    const uint8_t* bgra = &blockBytes[b][4 * i];
                    const uint16_t expected[4] = {uint16_t(bgra[2] * 257), uint16_t(bgra[1] * 257),
                                                  uint16_t(bgra[0] * 257), uint16_t(bgra[3] * 257)};
                    EXPECT_EQ(std::memcmp(p, expected, 8), 0) << x << "," << y;
                } else {
                    EXPECT_EQ(std::memcmp(p, &blockFloats[b][4 * i], 16), 0) << x << "," << y;
                }
            }
            for (uint32_t pad = 5 * c.pixelBytes; pad < pitch; ++pad) {
                EXPECT_EQ(memory[y * pitch + pad], 0x5A) << "padding of row " << y;
            }
        }
    }
}

namespace {

struct ProgressLog {
    std::vector<float> percents;
    int32_t answer = 0;
    static int32_t Callback(float percent, uintptr_t user1, uintptr_t user2)
    {
        auto* log = reinterpret_cast<ProgressLog*>(user1);
        EXPECT_EQ(user2, 77u);
        log->percents.push_back(percent);
        return log->answer;
    }
};

}  // namespace

TEST(ConvertBC1, CancellingOnTheFirstCallLeavesOneBlockRow)
{
    std::vector<uint8_t> image = TestImage(8, 8, 32);
    std::vector<uint8_t> reference, compressed(32, 0xA5);
    const TextureDesc source = Describe(8, 8, FormatRGBA8, image);
    const TextureDesc full = Describe(8, 8, FormatBC1, reference);
    const TextureDesc destination = Describe(8, 8, FormatBC1, compressed);
    ASSERT_EQ(ConvertTexture(&source, &full, nullptr, nullptr, 0, 0), ConvertOk);

    ProgressLog log;
    log.answer = 1;
    EXPECT_EQ(ConvertTexture(&source, &destination, nullptr, &ProgressLog::Callback,
                             reinterpret_cast<uintptr_t>(&log), 77),
              ConvertCancelled);
    EXPECT_EQ(log.percents, std::vector<float>{0.0f});
    EXPECT_EQ(std::memcmp(compressed.data(), reference.data(), 16), 0);
    EXPECT_EQ(std::vector<uint8_t>(compressed.begin() + 16, compressed.end()), std::vector<uint8_t>(16, 0xA5));
}

TEST(ConvertBC1, OneBlockRowReportsZeroOnce)
{
    std::vector<uint8_t> image = TestImage(16, 3, 64), compressed;
    const TextureDesc source = Describe(16, 3, FormatRGBA8, image);
    const TextureDesc destination = Describe(16, 3, FormatBC1, compressed);
    ProgressLog log;
    EXPECT_EQ(ConvertTexture(&source, &destination, nullptr, &ProgressLog::Callback,
                             reinterpret_cast<uintptr_t>(&log), 77),
              ConvertOk);
    EXPECT_EQ(log.percents, std::vector<float>{0.0f});
}
