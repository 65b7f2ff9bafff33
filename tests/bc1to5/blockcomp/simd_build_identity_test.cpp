// The AVX2 build of the SIMD routines must give exactly the bytes of the
// baseline SSE2 build, for every compressor and every kind of input: many
// random blocks of several kinds, compressed on both paths and compared.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tests/support/alpha_test_blocks.h"
#include "texconv/BlockCodec.h"
#include "texconv/bc1to5/blockcomp/AlphaBlockCompressor.h"
#include "texconv/bc1to5/blockcomp/ColourBlockCompressor.h"

namespace {

using texconv::SimdPath;

enum class Content { Noise, FewColours, Gradient, NearGrey, OutOfRange, AnyBits };

const char* ContentName(Content content)
{
    switch (content) {
    case Content::Noise: return "Noise";
    case Content::FewColours: return "FewColours";
    case Content::Gradient: return "Gradient";
    case Content::NearGrey: return "NearGrey";
    case Content::OutOfRange: return "OutOfRange";
    case Content::AnyBits: return "AnyBits";
    }
    return "?";
}

// 16 pixels of 4 channels in 0..1, except for the last two kinds: values
// beyond 0..1, and arbitrary float bit patterns (NaN, infinities, subnormals).
std::array<float, 64> MakePixels(Content content, std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::array<float, 64> pixels{};
    switch (content) {
    case Content::Noise:
        for (float& v : pixels) v = unit(rng);
        break;
    case Content::FewColours: {
        const int distinct = 1 + static_cast<int>(rng() % 4);
        float palette[4][4];
        for (auto& colour : palette) {
            for (float& v : colour) v = static_cast<float>(rng() % 256) / 255.0f;
        }
        for (int i = 0; i < 16; ++i) {
            std::memcpy(&pixels[4 * i], palette[rng() % distinct], sizeof palette[0]);
        }
        break;
    }
    case Content::Gradient: {
        float start[4];
        float step[4];
        for (int c = 0; c < 4; ++c) {
            start[c] = unit(rng);
            step[c] = (unit(rng) - 0.5f) * 0.1f;
        }
        for (int i = 0; i < 16; ++i) {
            for (int c = 0; c < 4; ++c) {
                const float v = start[c] + step[c] * static_cast<float>(i % 4 + i / 4);
                pixels[4 * i + c] = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
            }
        }
        break;
    }
    case Content::NearGrey:
        for (int i = 0; i < 16; ++i) {
            const float grey = unit(rng);
            for (int c = 0; c < 4; ++c) pixels[4 * i + c] = grey + (unit(rng) - 0.5f) * 0.02f;
        }
        break;
    case Content::OutOfRange: {
        std::uniform_real_distribution<float> wide(-3.0f, 4.0f);
        for (float& v : pixels) v = wide(rng);
        break;
    }
    case Content::AnyBits:
        for (float& v : pixels) {
            const uint32_t bits = static_cast<uint32_t>(rng());
            std::memcpy(&v, &bits, sizeof v);
        }
        break;
    }
    return pixels;
}

std::array<uint8_t, 64> ToBytes(const std::array<float, 64>& pixels)
{
    std::array<uint8_t, 64> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        const float v = pixels[i];
        bytes[i] = static_cast<uint8_t>(v > 0.0f ? (v < 1.0f ? v * 255.0f + 0.5f : 255.0f) : 0.0f);
    }
    return bytes;
}

using Block = std::array<uint8_t, 8>;

std::string Hex(const void* data, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = static_cast<const uint8_t*>(data)[i];
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// Compresses one input on both paths with compress(path, block) and reports
// the first input whose blocks differ; returns false then.
template <class Compress>
bool SameOnBothPaths(const char* what, int blockNumber, const void* input, size_t inputSize,
                     Compress compress)
{
    Block sse2{};
    Block avx2{};
    compress(SimdPath::kSse2, sse2.data());
    compress(SimdPath::kAvx2, avx2.data());
    if (sse2 == avx2) {
        return true;
    }
    ADD_FAILURE() << what << " block " << blockNumber << " input " << Hex(input, inputSize)
                  << ": SSE2 " << Hex(sse2.data(), 8) << ", AVX2 " << Hex(avx2.data(), 8);
    return false;
}

class SimdBuildIdentity : public testing::TestWithParam<Content> {
protected:
    void SetUp() override
    {
        if (!texconv::IsAvx2Available()) {
            GTEST_SKIP() << "the processor has no AVX2";
        }
    }
};

TEST_P(SimdBuildIdentity, ColourBlocksMatchTheSse2Build)
{
    std::mt19937 rng(1009u + static_cast<unsigned>(GetParam()));
    constexpr int kBlocks = 50000;
    for (int n = 0; n < kBlocks; ++n) {
        const std::array<float, 64> pixels = MakePixels(GetParam(), rng);
        const std::array<uint8_t, 64> bytes = ToBytes(pixels);
        const bool allowThreeColour = n % 2 == 0;
        const bool same =
            SameOnBothPaths("CompressColourBlock32F", n, pixels.data(), sizeof pixels,
                            [&](SimdPath path, uint8_t* block) {
                                texconv::CompressColourBlock32F(pixels.data(), block, 16, path,
                                                                allowThreeColour);
                            }) &&
            SameOnBothPaths("CompressColourBlock8", n, bytes.data(), sizeof bytes,
                            [&](SimdPath path, uint8_t* block) {
                                texconv::CompressColourBlock8(bytes.data(), block, 16, path,
                                                              allowThreeColour);
                            });
        if (!same) break;
    }
}

TEST_P(SimdBuildIdentity, AlphaBlocksMatchTheSse2Build)
{
    std::mt19937 rng(2003u + static_cast<unsigned>(GetParam()));
    constexpr alphatest::BlockKind kByteKinds[] = {
        alphatest::BlockKind::Smooth, alphatest::BlockKind::Noisy,
        alphatest::BlockKind::TwoLevel, alphatest::BlockKind::NearEnds};
    constexpr int kBlocks = 50000;
    for (int n = 0; n < kBlocks; ++n) {
        // The float values are one channel of a block of this test's kind;
        // the bytes come from the alpha tests' own generators.
        const std::array<float, 64> pixels = MakePixels(GetParam(), rng);
        float values[16];
        for (int i = 0; i < 16; ++i) values[i] = pixels[4 * i + n % 4];
        const alphatest::Bytes bytes = alphatest::MakeBlock(kByteKinds[n % 4], rng);
        const bool same =
            SameOnBothPaths("CompressInterpAlphaF32", n, values, sizeof values,
                            [&](SimdPath path, uint8_t* block) {
                                texconv::CompressInterpAlphaF32(values, block, path);
                            }) &&
            SameOnBothPaths("CompressInterpAlphaU8", n, bytes.data(), sizeof bytes,
                            [&](SimdPath path, uint8_t* block) {
                                texconv::CompressInterpAlphaU8(bytes.data(), block, path);
                            });
        if (!same) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Contents, SimdBuildIdentity,
                         testing::Values(Content::Noise, Content::FewColours, Content::Gradient,
                                         Content::NearGrey, Content::OutOfRange, Content::AnyBits),
                         [](const testing::TestParamInfo<Content>& info) {
                             return std::string(ContentName(info.param));
                         });

}  // namespace
