// The encoders and entry points hand the right data to the block compressors
// and fill every byte of their output.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>

#include "texconv/BlockCodec.h"
#include "texconv/bc1to5/blockcomp/AlphaBlockCompressor.h"
#include "texconv/bc1to5/blockcomp/ColourBlockCompressor.h"

using namespace texconv;

namespace {

struct Pixels {
    alignas(16) uint8_t bytes[64];
    alignas(16) float floats[64];
    alignas(16) uint8_t alphaBytes[16];
    alignas(16) float alphaFloats[16];
};

Pixels RandomPixels(unsigned seed)
{
    std::mt19937 random(seed);
    Pixels p;
    for (int i = 0; i < 64; ++i) {
        p.bytes[i] = static_cast<uint8_t>(random());
        p.floats[i] = static_cast<float>(random() % 1000) / 999.0f;
    }
    for (int i = 0; i < 16; ++i) {
        p.alphaBytes[i] = p.bytes[4 * i + 3];
        p.alphaFloats[i] = p.floats[4 * i + 3];
    }
    return p;
}

// Runs an encoder twice over output blocks of different fill and checks that
// both runs agree, so every byte was written; returns the block.
template <size_t N, class Encode>
std::array<uint8_t, N> EncodeFully(Encode encode)
{
    std::array<uint8_t, N> first, second;
    first.fill(0xCC);
    second.fill(0x33);
    EXPECT_EQ(encode(first.data()), 0);
    EXPECT_EQ(encode(second.data()), 0);
    EXPECT_EQ(first, second);
    return first;
}

class BlockCodecEncoders : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_NE(codec, nullptr);
        codec->useSSE2 = GetParam() && IsSse2Available();
    }
    bool sse() const { return codec->useSSE2; }
    std::unique_ptr<BlockCodec> codec{static_cast<BlockCodec*>(CreateCodec(2))};
};

}  // namespace

TEST_P(BlockCodecEncoders, ColourBlocksComeFromTheColourCompressor)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Pixels p = RandomPixels(seed);
        for (bool three : {false, true}) {
            std::array<uint8_t, 8> expectU8, expectF32;
            CompressColourBlock8(p.bytes, expectU8.data(), 16, sse(), three);
            CompressColourBlock32F(p.floats, expectF32.data(), 16, sse(), three);
            EXPECT_EQ(EncodeFully<8>([&](uint8_t* b) { return codec->EncodeColourU8(p.bytes, b, three); }), expectU8);
            EXPECT_EQ(EncodeFully<8>([&](uint8_t* b) { return codec->CompressBlockBC1U8(p.bytes, b, three); }), expectU8);
            EXPECT_EQ(EncodeFully<8>([&](uint8_t* b) { return codec->EncodeColourF32(p.floats, b, three); }), expectF32);
            EXPECT_EQ(EncodeFully<8>([&](uint8_t* b) { return codec->CompressBlockBC1F32(p.floats, b, three); }), expectF32);
        }
    }
}

TEST_P(BlockCodecEncoders, AlphaBlocksComeFromTheAlphaCompressor)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Pixels p = RandomPixels(seed);
        std::array<uint8_t, 8> expectU8, expectF32;
        CompressInterpAlphaU8(p.alphaBytes, expectU8.data(), sse());
        CompressInterpAlphaF32(p.alphaFloats, expectF32.data(), sse());
        EXPECT_EQ(EncodeFully<8>([&](uint8_t* b) { return codec->EncodeInterpAlphaU8(p.alphaBytes, b); }), expectU8);
        EXPECT_EQ(EncodeFully<8>([&](uint8_t* b) { return codec->CompressBlockAlphaU8(p.alphaBytes, b); }), expectU8);
        EXPECT_EQ(EncodeFully<8>([&](uint8_t* b) { return codec->EncodeInterpAlphaF32(p.alphaFloats, b); }), expectF32);
        EXPECT_EQ(EncodeFully<8>([&](uint8_t* b) { return codec->CompressBlockAlphaF32(p.alphaFloats, b); }), expectF32);
    }
}

TEST_P(BlockCodecEncoders, BC3AndBC2CombineAnAlphaHalfWithAFourColourHalf)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Pixels p = RandomPixels(seed);
        std::array<uint8_t, 16> bc3U8, bc3F32, bc2U8, bc2F32;
        CompressInterpAlphaU8(p.alphaBytes, bc3U8.data(), sse());
        CompressInterpAlphaF32(p.alphaFloats, bc3F32.data(), sse());
        codec->EncodeExplicitAlphaU8(p.alphaBytes, bc2U8.data());
        codec->EncodeExplicitAlphaF32(p.alphaFloats, bc2F32.data());
        CompressColourBlock8(p.bytes, bc3U8.data() + 8, 16, sse(), false);
        CompressColourBlock32F(p.floats, bc3F32.data() + 8, 16, sse(), false);
        std::memcpy(bc2U8.data() + 8, bc3U8.data() + 8, 8);
        std::memcpy(bc2F32.data() + 8, bc3F32.data() + 8, 8);

        EXPECT_EQ(EncodeFully<16>([&](uint8_t* b) { return codec->EncodeBC3U8(p.bytes, b); }), bc3U8);
        EXPECT_EQ(EncodeFully<16>([&](uint8_t* b) { return codec->CompressBlockBC3U8(p.bytes, b); }), bc3U8);
        EXPECT_EQ(EncodeFully<16>([&](uint8_t* b) { return codec->EncodeBC3F32(p.floats, b); }), bc3F32);
        EXPECT_EQ(EncodeFully<16>([&](uint8_t* b) { return codec->CompressBlockBC3F32(p.floats, b); }), bc3F32);
        EXPECT_EQ(EncodeFully<16>([&](uint8_t* b) { return codec->EncodeBC2U8(p.bytes, b); }), bc2U8);
        EXPECT_EQ(EncodeFully<16>([&](uint8_t* b) { return codec->EncodeBC2F32(p.floats, b); }), bc2F32);
    }
}

TEST_P(BlockCodecEncoders, WeightsAndAdaptiveWeightingChangeNoBlock)
{
    std::unique_ptr<BlockCodec> weighted(static_cast<BlockCodec*>(CreateCodec(2)));
    weighted->useSSE2 = sse();
    weighted->SetBoolParameter("UseAdaptiveWeighting", 1);
    weighted->SetFloatParameter("WeightR", 5.0f);
    weighted->SetFloatParameter("WeightG", -1.0f);
    weighted->SetFloatParameter("WeightB", 0.0f);
    for (unsigned seed = 1; seed <= 10; ++seed) {
        Pixels p = RandomPixels(seed);
        uint8_t plain[16], other[16];
        codec->CompressBlockBC1U8(p.bytes, plain, true);
        weighted->CompressBlockBC1U8(p.bytes, other, true);
        EXPECT_EQ(std::memcmp(plain, other, 8), 0);
        codec->CompressBlockBC3F32(p.floats, plain);
        weighted->CompressBlockBC3F32(p.floats, other);
        EXPECT_EQ(std::memcmp(plain, other, 16), 0);
    }
    // Computing the per-block weights leaves the codec's parameters as set.
    float value = 0.0f;
    weighted->GetFloatParameter("WeightR", &value);
    EXPECT_EQ(value, 5.0f);
    weighted->GetFloatParameter("WeightG", &value);
    EXPECT_EQ(value, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(ScalarAndSse2, BlockCodecEncoders, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Sse2") : std::string("Scalar");
                         });
