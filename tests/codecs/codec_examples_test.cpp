// Worked examples of the one- and two-channel codecs and the swizzled BC3
// codecs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/codec_images.h"
#include "texconv/Codec.h"
#include "texconv/bc1to5/BC3TwoChannelCodec.h"
#include "texconv/bc1to5/BC5Codec.h"
#include "texconv/bc1to5/SwizzledBC3Codec.h"
#include "texconv/texconv.h"

using namespace codectest;
using texconv::PixelBuffer;

namespace {

using Rgba = std::array<double, 4>;

std::unique_ptr<texconv::Codec> Create(texconv::CodecKind kind)
{
    return std::unique_ptr<texconv::Codec>(texconv::CreateCodec(kind));
}

template <class T>
T* As(const std::unique_ptr<texconv::Codec>& codec)
{
    return dynamic_cast<T*>(codec.get());
}

// An 8-byte interpolated block whose 16 values all decode to `value`.
std::array<uint8_t, 8> FlatAlphaBlock(uint8_t value) { return {value, value, 0, 0, 0, 0, 0, 0}; }

TEST(BC4Codec, RedBecomesGreyWithMatchingAlpha)
{
    std::vector<uint8_t> blocks, memory;
    ASSERT_EQ(CompressImage(FlatImage(4, 4, {200, 10, 90, 30}), FormatRGBA8, FormatBC4, blocks), ConvertOk);
    ASSERT_EQ(blocks.size(), 8u);
    ASSERT_EQ(DecompressBlocks(blocks, 4, 4, FormatBC4, FormatRGBA8, memory), ConvertOk);
    for (const Rgba& pixel : FromMemory(memory, 4, 4, FormatRGBA8)) EXPECT_EQ(pixel, (Rgba{200, 200, 200, 200}));
}

TEST(BC5Codec, GreenFirstKindExchangesTheHalves)
{
    const Image image = NoisyImage(8, 8, 21);
    std::vector<uint8_t> redFirst, greenFirst;
    ASSERT_EQ(CompressImage(image, FormatRGBA8, FormatBC5RG, redFirst), ConvertOk);
    ASSERT_EQ(CompressImage(image, FormatRGBA8, FormatBC5GR, greenFirst), ConvertOk);
    ASSERT_EQ(redFirst.size(), greenFirst.size());
    for (size_t block = 0; block < redFirst.size(); block += 16) {
        EXPECT_EQ(0, std::memcmp(&redFirst[block], &greenFirst[block + 8], 8)) << block;
        EXPECT_EQ(0, std::memcmp(&redFirst[block + 8], &greenFirst[block], 8)) << block;
    }
    // The halves differ, so the exchange is visible.
    EXPECT_NE(redFirst, greenFirst);
}

TEST(BC5Codec, MidRedAndGreenGiveNearlyFullBlueAndZeroAlpha)
{
    std::vector<uint8_t> blocks(16), memory;
    const auto half = FlatAlphaBlock(128);
    std::memcpy(&blocks[0], half.data(), 8);
    std::memcpy(&blocks[8], half.data(), 8);
    ASSERT_EQ(DecompressBlocks(blocks, 4, 4, FormatBC5RG, FormatRGBA8, memory), ConvertOk);
    for (const Rgba& pixel : FromMemory(memory, 4, 4, FormatRGBA8)) EXPECT_EQ(pixel, (Rgba{128, 128, 254, 0}));

    ASSERT_EQ(DecompressBlocks(blocks, 4, 4, FormatBC5RG, FormatRGBAFloat, memory), ConvertOk);
    for (const Rgba& pixel : FromMemory(memory, 4, 4, FormatRGBAFloat)) EXPECT_EQ(pixel[3], 0.0);
}

TEST(BC5Codec, ReconstructZ)
{
    auto codec = Create(13);
    auto* bc5 = As<texconv::BC5Codec>(codec);
    ASSERT_NE(bc5, nullptr);
    EXPECT_EQ(bc5->ReconstructZU8(255, 255), 128);
    EXPECT_EQ(bc5->ReconstructZU8(128, 128), 254);
    EXPECT_EQ(bc5->ReconstructZU8(0, 0), 128);
    EXPECT_EQ(bc5->ReconstructZF32(0.5f, 0.5f), 1.0f);
    EXPECT_EQ(bc5->ReconstructZF32(1.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(bc5->ReconstructZF32(0.5f, 1.0f), 0.5f);
    // x = 0.5, y = 0.
    EXPECT_FLOAT_EQ(bc5->ReconstructZF32(0.75f, 0.5f), static_cast<float>((std::sqrt(0.75) + 1.0) * 0.5));
}

// The block forms call the single-value forms through the table of virtual
// operations.
TEST(BC5Codec, BlockReconstructionUsesTheVirtualSingleValueForms)
{
    struct Marking : texconv::BC5Codec {
        Marking() : BC5Codec(13) {}
        float ReconstructZF32(float a, float b) override { return a + 2 * b; }
        uint8_t ReconstructZU8(uint8_t a, uint8_t b) override { return static_cast<uint8_t>(a + 2 * b); }
    } codec;
    float firstF[16], secondF[16], outF[16];
    uint8_t firstB[16], secondB[16], outB[16];
    for (int i = 0; i < 16; ++i) {
        firstF[i] = static_cast<float>(i);
        secondF[i] = 100.0f;
        firstB[i] = static_cast<uint8_t>(i);
        secondB[i] = 50;
    }
    codec.ReconstructZBlockF32(firstF, secondF, outF);
    codec.ReconstructZBlockU8(firstB, secondB, outB);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(outF[i], i + 200.0f);
        EXPECT_EQ(outB[i], i + 100);
    }
}

// Red 255, green 0: the BC3 block holds red in its alpha half and green alone
// in its colour half; decoding derives blue from red and green.
TEST(BC3TwoChannelCodec, StoresRedAsAlphaAndDerivesBlue)
{
    std::vector<uint8_t> blocks, memory;
    ASSERT_EQ(CompressImage(FlatImage(4, 4, {255, 0, 77, 9}), FormatRGBA8, FormatBC3TwoChannel, blocks), ConvertOk);
    ASSERT_EQ(blocks.size(), 16u);

    // The same bytes read as a plain BC3 block.
    ASSERT_EQ(DecompressBlocks(blocks, 4, 4, FormatBC3, FormatRGBA8, memory), ConvertOk);
    for (const Rgba& pixel : FromMemory(memory, 4, 4, FormatRGBA8)) EXPECT_EQ(pixel, (Rgba{0, 0, 0, 255}));

    ASSERT_EQ(DecompressBlocks(blocks, 4, 4, FormatBC3TwoChannel, FormatRGBA8, memory), ConvertOk);
    for (const Rgba& pixel : FromMemory(memory, 4, 4, FormatRGBA8)) EXPECT_EQ(pixel, (Rgba{255, 0, 128, 255}));

    ASSERT_EQ(DecompressBlocks(blocks, 4, 4, FormatBC3TwoChannel, FormatRGBAFloat, memory), ConvertOk);
    for (const Rgba& pixel : FromMemory(memory, 4, 4, FormatRGBAFloat)) {
        EXPECT_EQ(pixel, (Rgba{255, 0, 127.5, 255}));
    }
}

// The float path passes (green, red), the byte path (red, green).
TEST(BC3TwoChannelCodec, ArgumentOrderOfTheDerivedComponent)
{
    struct Recording : texconv::BC3TwoChannelCodec {
        float ReconstructZF32(float a, float b) override { return a > b ? 1.0f : 0.0f; }
        uint8_t ReconstructZU8(uint8_t a, uint8_t b) override { return a > b ? 255 : 0; }
    } codec;
    // Alpha half: red 255 everywhere; colour half: all zero (green 0).
    std::vector<uint8_t> blockMemory(16, 0);
    blockMemory[0] = blockMemory[1] = 255;
    std::unique_ptr<PixelBuffer> blocks(codec.CreateBlockBuffer(4, 4, 0, blockMemory.data()));

    std::vector<uint8_t> bytes(64), floats(256);
    std::unique_ptr<PixelBuffer> byteImage(texconv::CreateBuffer(texconv::BufferRgba8, 4, 4, 0, bytes.data()));
    std::unique_ptr<PixelBuffer> floatImage(texconv::CreateBuffer(texconv::BufferRgbaFloat, 4, 4, 0, floats.data()));
    ASSERT_EQ(codec.Decompress(*blocks, *byteImage), texconv::CodecDone);
    ASSERT_EQ(codec.Decompress(*blocks, *floatImage), texconv::CodecDone);
    EXPECT_EQ(FromMemory(bytes, 4, 4, FormatRGBA8)[0], (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(FromMemory(floats, 4, 4, FormatRGBAFloat)[0], (Rgba{255, 0, 0, 255}));
}

// Swizzled codecs, exercised through their four swizzle operations on real
// buffers: what a block pixel holds, and what an exact block decodes to.
struct SwizzleCase {
    texconv::CodecKind kind;
    std::array<uint8_t, 4> source;   // red, green, blue, alpha
    std::array<uint8_t, 4> stored;   // block pixel: red, green, blue, alpha
    std::array<uint8_t, 4> decoded;  // output pixel
};

const SwizzleCase kSwizzles[] = {
    {5, {10, 20, 30, 40}, {0, 20, 30, 10}, {10, 20, 30, 255}},
    {6, {10, 20, 30, 40}, {10, 0, 30, 20}, {10, 20, 30, 255}},
    {7, {10, 20, 30, 40}, {10, 30, 0, 20}, {10, 20, 30, 255}},
    {8, {10, 20, 30, 40}, {0, 10, 30, 20}, {10, 20, 30, 255}},
    {9, {10, 20, 30, 40}, {10, 20, 0, 30}, {10, 20, 30, 255}},
    {10, {200, 100, 50, 0}, {0, 100, 0, 200}, {200, 100, 0, 255}},
};

class SwizzleExamples : public ::testing::TestWithParam<SwizzleCase> {};

TEST_P(SwizzleExamples, BytePathStoresAndRestoresTheChannels)
{
    const SwizzleCase& c = GetParam();
    auto codec = Create(c.kind);
    auto* swizzled = As<texconv::SwizzledBC3Codec>(codec);
    ASSERT_NE(swizzled, nullptr);

    std::vector<uint8_t> memory = ToMemory(FlatImage(4, 4, c.source), FormatRGBA8);
    std::unique_ptr<PixelBuffer> image(texconv::CreateBuffer(texconv::BufferRgba8, 4, 4, 0, memory.data()));
    uint8_t block[64];
    swizzled->ReadSwizzledBlockU8(*image, 0, 0, block);
    for (int p = 0; p < 16; ++p) {
        // Byte pixel order: blue, green, red, alpha.
        EXPECT_EQ(block[4 * p + 2], c.stored[0]);
        EXPECT_EQ(block[4 * p + 1], c.stored[1]);
        EXPECT_EQ(block[4 * p + 0], c.stored[2]);
        EXPECT_EQ(block[4 * p + 3], c.stored[3]);
    }
    uint8_t copy[64];
    std::memcpy(copy, block, 64);
    swizzled->WriteSwizzledBlockU8(*image, 0, 0, block);
    EXPECT_EQ(0, std::memcmp(copy, block, 64));
    for (const Rgba& pixel : FromMemory(memory, 4, 4, FormatRGBA8)) {
        EXPECT_EQ(pixel, (Rgba{double(c.decoded[0]), double(c.decoded[1]), double(c.decoded[2]), double(c.decoded[3])}));
    }
}

TEST_P(SwizzleExamples, FloatPathMatchesTheBytePath)
{
    const SwizzleCase& c = GetParam();
    auto codec = Create(c.kind);
    auto* swizzled = As<texconv::SwizzledBC3Codec>(codec);
    ASSERT_NE(swizzled, nullptr);

    std::vector<uint8_t> memory = ToMemory(FlatImage(4, 4, c.source), FormatRGBAFloat);
    std::unique_ptr<PixelBuffer> image(texconv::CreateBuffer(texconv::BufferRgbaFloat, 4, 4, 0, memory.data()));
    float block[64];
    swizzled->ReadSwizzledBlockF32(*image, 0, 0, block);
    for (int p = 0; p < 16; ++p) {
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(block[4 * p + slot], c.stored[slot] / 255.0f);
    }
    swizzled->WriteSwizzledBlockF32(*image, 0, 0, block);
    for (const Rgba& pixel : FromMemory(memory, 4, 4, FormatRGBAFloat)) {
        for (int ch = 0; ch < 4; ++ch) EXPECT_FLOAT_EQ(pixel[ch], c.decoded[ch]);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SwizzleExamples, ::testing::ValuesIn(kSwizzles),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST(SwizzledBC3Codec, KindEightOnTheFloatPath)
{
    auto codec = Create(8);
    auto* swizzled = As<texconv::SwizzledBC3Codec>(codec);
    ASSERT_NE(swizzled, nullptr);
    const float pixel[4] = {0.25f, 0.5f, 0.75f, 0.0f};
    std::vector<uint8_t> memory(256);
    for (int p = 0; p < 16; ++p) std::memcpy(&memory[16 * p], pixel, 16);
    std::unique_ptr<PixelBuffer> image(texconv::CreateBuffer(texconv::BufferRgbaFloat, 4, 4, 0, memory.data()));

    float block[64];
    swizzled->ReadSwizzledBlockF32(*image, 0, 0, block);
    for (int p = 0; p < 16; ++p) {
        EXPECT_EQ(block[4 * p + 0], 0.0f);
        EXPECT_EQ(block[4 * p + 1], 0.25f);
        EXPECT_EQ(block[4 * p + 2], 0.75f);
        EXPECT_EQ(block[4 * p + 3], 0.5f);
    }
    swizzled->WriteSwizzledBlockF32(*image, 0, 0, block);
    for (int p = 0; p < 16; ++p) {
        float out[4];
        std::memcpy(out, &memory[16 * p], 16);
        EXPECT_EQ(out[0], 0.25f);
        EXPECT_EQ(out[1], 0.5f);
        EXPECT_EQ(out[2], 0.75f);
        EXPECT_EQ(out[3], 1.0f);
    }
}

// Through the whole codec: whatever the source alpha, every kind decodes
// opaque, and a flat image comes back within the block formats' rounding.
TEST(SwizzledBC3Codec, EveryKindDecodesOpaque)
{
    for (int32_t format = FormatBC3xGBR; format <= FormatBC3xGxR; ++format) {
        SCOPED_TRACE(format);
        std::vector<uint8_t> blocks, memory;
        ASSERT_EQ(CompressImage(FlatImage(4, 4, {10, 20, 30, 40}), FormatRGBA8, format, blocks), ConvertOk);
        for (int32_t target : {FormatRGBA8, FormatRGBAFloat}) {
            ASSERT_EQ(DecompressBlocks(blocks, 4, 4, format, target, memory), ConvertOk);
            for (const Rgba& pixel : FromMemory(memory, 4, 4, target)) {
                EXPECT_EQ(pixel[3], 255.0);
                EXPECT_NEAR(pixel[0], 10, 4);
                EXPECT_NEAR(pixel[1], 20, 4);
                EXPECT_NEAR(pixel[2], format == FormatBC3xGxR ? 0 : 30, 4);
            }
        }
    }
}

float Weight(texconv::Codec& codec, const char* name)
{
    float value = -1.0f;
    EXPECT_TRUE(codec.GetFloatParameter(name, &value)) << name;
    return value;
}

TEST(SwizzledBC3Codec, KindsSevenAndEightMoveTheWeights)
{
    auto kind7 = Create(7);
    auto kind8 = Create(8);
    ASSERT_NE(kind7, nullptr);
    ASSERT_NE(kind8, nullptr);
    EXPECT_EQ(Weight(*kind8, "WeightR"), 0.6094f);
    EXPECT_EQ(Weight(*kind8, "WeightG"), 0.3086f);
    EXPECT_EQ(Weight(*kind8, "WeightB"), 0.0820f);
    EXPECT_EQ(Weight(*kind7, "WeightR"), 0.3086f);
    EXPECT_EQ(Weight(*kind7, "WeightG"), 0.0820f);
    EXPECT_EQ(Weight(*kind7, "WeightB"), 0.6094f);

    auto* bc8 = dynamic_cast<texconv::BlockCodec*>(kind8.get());
    ASSERT_TRUE(kind8->SetFloatParameter("WeightR", 2.0f));
    EXPECT_EQ(bc8->channelWeights[1], 2.0f);
    EXPECT_EQ(Weight(*kind8, "WeightR"), 2.0f);
    EXPECT_EQ(Weight(*kind8, "WeightX"), 2.0f);
    ASSERT_TRUE(kind8->SetFloatParameter("WeightZ", 3.0f));
    EXPECT_EQ(bc8->channelWeights[2], 3.0f);
    ASSERT_TRUE(kind8->SetFloatParameter("WeightY", 4.0f));
    EXPECT_EQ(bc8->channelWeights[0], 4.0f);

    auto* bc7 = dynamic_cast<texconv::BlockCodec*>(kind7.get());
    for (const char* name : {"WeightR", "WeightG", "WeightB"}) {
        ASSERT_TRUE(kind7->SetFloatParameter(name, 0.5f));
        EXPECT_EQ(Weight(*kind7, name), 0.5f);
    }
    EXPECT_TRUE(kind7->SetFloatParameter("WeightG", 7.0f));
    EXPECT_EQ(bc7->channelWeights[2], 7.0f);

    // Other names are refused and change nothing.
    for (const char* name : {"WeightW", "WeightRed", "weightR", "Weight", ""}) {
        EXPECT_FALSE(kind8->SetFloatParameter(name, 9.0f)) << name;
        float value = -1.0f;
        EXPECT_FALSE(kind8->GetFloatParameter(name, &value)) << name;
        EXPECT_EQ(value, -1.0f);
    }
    EXPECT_EQ(bc8->channelWeights[0], 4.0f);
    EXPECT_EQ(bc8->channelWeights[1], 2.0f);
    EXPECT_EQ(bc8->channelWeights[2], 3.0f);
}

TEST(SwizzledBC3Codec, OtherKindsKeepTheWeightsInPlace)
{
    for (texconv::CodecKind kind : {5, 6, 9, 10}) {
        auto codec = Create(kind);
        ASSERT_NE(codec, nullptr);
        EXPECT_EQ(Weight(*codec, "WeightR"), 0.3086f);
        EXPECT_EQ(Weight(*codec, "WeightG"), 0.6094f);
        ASSERT_TRUE(codec->SetFloatParameter("WeightR", 2.0f));
        EXPECT_EQ(dynamic_cast<texconv::BlockCodec&>(*codec).channelWeights[0], 2.0f);
    }
}

}  // namespace
