// The fast and best levels of the colour and alpha block compressors, and
// BC1's one-bit alpha: quality floors and order (best >= normal >= fast),
// best never worse than normal in any block, the same bytes on every SIMD
// path, normal untouched, and the parameters that choose them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "codec_images.h"
#include "texconv/BlockCodec.h"
#include "texconv/Codec.h"
#include "texconv/texconv.h"

namespace {

using codectest::Image;

// Regions of a few colours with sharp edges between them and a little noise,
// alpha a ramp with steps: blocks of one, two and three colours, where the
// choice of endpoints matters most.
Image EdgesImage(uint32_t side, uint32_t seed)
{
    std::mt19937 rng(seed);
    const std::array<std::array<int, 3>, 4> colours = {{{200, 40, 30}, {20, 180, 60}, {240, 230, 210}, {35, 30, 90}}};
    Image image{side, side, std::vector<std::array<uint8_t, 4>>(side * side)};
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const auto& c = colours[((x + y / 2) / 6 + x / 11) % 4];
            for (int k = 0; k < 3; ++k) {
                image.At(x, y)[k] = static_cast<uint8_t>(std::clamp(c[k] + int(rng() % 13) - 6, 0, 255));
            }
            image.At(x, y)[3] = static_cast<uint8_t>((x * 255) / (side - 1) ^ (y & 8 ? 0x30 : 0));
        }
    }
    return image;
}

// colourFloor: the least PSNR of any level for BC1 and BC3 (colour and
// alpha); channelFloor: for BC4 and BC5.
struct Fixture {
    const char* name;
    Image image;
    double colourFloor;
    double channelFloor;
};

// Slow gradients with a grain of noise, as in photographed surfaces.
Image GrainImage(uint32_t side, uint32_t seed)
{
    std::mt19937 rng(seed);
    Image image = codectest::SmoothImage(side, side);
    for (auto& p : image.pixels) {
        for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::clamp(int(p[k]) + int(rng() % 17) - 8, 0, 255));
    }
    return image;
}

std::vector<Fixture> Fixtures()
{
    return {{"smooth", codectest::SmoothImage(32, 32), 35.5, 50.5},
            {"grain", GrainImage(32, 7), 33.0, 47.0},
            {"edges", EdgesImage(32, 11), 23.5, 36.0}};
}

ConvertOptions Options(ConvertQuality quality, int32_t alphaThreshold = 0)
{
    ConvertOptions options{};
    options.StructSize = sizeof(ConvertOptions);
    options.Quality = quality;
    options.AlphaThreshold = alphaThreshold;
    return options;
}

std::vector<uint8_t> Compress(const Image& image, int32_t format, const ConvertOptions* options,
                              int32_t sourceFormat = FormatRGBA8)
{
    std::vector<uint8_t> pixels = codectest::ToMemory(image, sourceFormat);
    std::vector<uint8_t> blocks = codectest::TextureMemory(image.width, image.height, format);
    const TextureDesc source = codectest::Describe(image.width, image.height, sourceFormat, pixels);
    const TextureDesc target = codectest::Describe(image.width, image.height, format, blocks);
    EXPECT_EQ(ConvertTexture(&source, &target, options, nullptr, 0, 0), ConvertOk);
    return blocks;
}

// Decoded channels (red, green, blue, alpha) of every pixel.
codectest::Values Decode(std::vector<uint8_t> blocks, const Image& image, int32_t format)
{
    std::vector<uint8_t> memory;
    EXPECT_EQ(codectest::DecompressBlocks(blocks, image.width, image.height, format, FormatRGBA8, memory),
              ConvertOk);
    return codectest::FromMemory(memory, image.width, image.height, FormatRGBA8);
}

// The channels a format keeps.
std::vector<int> Channels(int32_t format)
{
    switch (format) {
    case FormatBC1: return {0, 1, 2};
    case FormatBC4: return {0};
    case FormatBC5RG: return {0, 1};
    default: return {0, 1, 2, 3};
    }
}

// Squared error of each 4x4 block over the kept channels.
std::vector<double> BlockErrors(const Image& image, const codectest::Values& decoded, int32_t format)
{
    const uint32_t across = image.width / 4;
    std::vector<double> errors(across * (image.height / 4), 0.0);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            for (int c : Channels(format)) {
                const double d = double(image.At(x, y)[c]) - decoded[y * image.width + x][c];
                errors[(y / 4) * across + x / 4] += d * d;
            }
        }
    }
    return errors;
}

double Psnr(const std::vector<double>& blockErrors, const Image& image, int32_t format)
{
    double sum = 0.0;
    for (double e : blockErrors) sum += e;
    const double mse = sum / (double(image.width) * image.height * Channels(format).size());
    return mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
}

const std::array<int32_t, 4> kFormats = {FormatBC1, FormatBC3, FormatBC4, FormatBC5RG};

}  // namespace

// Best improves on normal block by block (it starts from normal's block and
// keeps it unless it finds a lower error), fast stays within reach of normal.
TEST(CompressionLevels, BestNeverWorseThanNormalInAnyBlockAndFastWithinReach)
{
    const ConvertOptions fast = Options(ConvertQualityFast);
    const ConvertOptions best = Options(ConvertQualityBest);
    for (const Fixture& fixture : Fixtures()) {
        for (int32_t format : kFormats) {
            SCOPED_TRACE(std::string(fixture.name) + " format " + std::to_string(format));
            const Image& image = fixture.image;
            const auto normalErrors = BlockErrors(image, Decode(Compress(image, format, nullptr), image, format), format);
            const auto fastErrors = BlockErrors(image, Decode(Compress(image, format, &fast), image, format), format);
            const auto bestErrors = BlockErrors(image, Decode(Compress(image, format, &best), image, format), format);
            for (size_t b = 0; b < normalErrors.size(); ++b) {
                EXPECT_LE(bestErrors[b], normalErrors[b]) << "block " << b;
            }
            const double normalPsnr = Psnr(normalErrors, image, format);
            const double fastPsnr = Psnr(fastErrors, image, format);
            const double bestPsnr = Psnr(bestErrors, image, format);
            EXPECT_GE(bestPsnr, normalPsnr);
            EXPECT_GE(normalPsnr, fastPsnr);
            // Floors: fast gives up at most 1.5 dB on normal, and no level falls
            // below the fixture's floor.
            EXPECT_GE(fastPsnr, normalPsnr - 1.5);
            const bool channels = format == FormatBC4 || format == FormatBC5RG;
            EXPECT_GE(fastPsnr, channels ? fixture.channelFloor : fixture.colourFloor);
        }
    }
}

// Colour halves of BC2 and BC3 blocks are read as four colours by every
// decoder, so no level may store them in three-colour order; and opaque BC1
// blocks never use the transparent index.
TEST(CompressionLevels, FourColourHalvesAndOpaqueBc1StayThatWay)
{
    for (ConvertQuality quality : {ConvertQualityFast, ConvertQualityBest}) {
        const ConvertOptions options = Options(quality);
        for (const Fixture& fixture : Fixtures()) {
            SCOPED_TRACE(std::string(fixture.name) + " quality " + std::to_string(quality));
            for (int32_t format : {FormatBC2, FormatBC3}) {
                const std::vector<uint8_t> blocks = Compress(fixture.image, format, &options);
                for (size_t b = 0; b < blocks.size(); b += 16) {
                    const uint32_t colour0 = blocks[b + 8] | blocks[b + 9] << 8;
                    const uint32_t colour1 = blocks[b + 10] | blocks[b + 11] << 8;
                    EXPECT_TRUE(colour0 > colour1 || colour0 == colour1) << "block " << b / 16;
                }
            }
            for (const auto& p : Decode(Compress(fixture.image, FormatBC1, &options), fixture.image, FormatBC1)) {
                ASSERT_EQ(p[3], 255.0);
            }
        }
        // Nearly flat blocks, whose starts often have two equal colours (an
        // order that reads as three colours in BC1).
        std::unique_ptr<texconv::Codec> codec(texconv::CreateCodec(4));
        auto* bc3 = static_cast<texconv::BlockCodec*>(codec.get());
        ASSERT_TRUE(bc3->SetFloatParameter("Quality", static_cast<float>(quality)));
        std::mt19937 rng(1);
        for (int n = 0; n < 4000; ++n) {
            alignas(16) uint8_t pixels[64];
            const int base[3] = {int(rng() % 256), int(rng() % 256), int(rng() % 256)};
            const int spread = 1 + int(rng() % 6);
            for (int i = 0; i < 16; ++i) {
                for (int k = 0; k < 3; ++k) pixels[4 * i + k] = uint8_t(std::min(255, base[k] + int(rng() % spread)));
                pixels[4 * i + 3] = 255;
            }
            uint8_t block[16];
            bc3->CompressBlockBC3U8(pixels, block);
            const uint32_t colour0 = block[8] | block[9] << 8;
            const uint32_t colour1 = block[10] | block[11] << 8;
            ASSERT_GE(colour0, colour1) << "block " << n;
        }
    }
}

// Float sources take the same levels; best still never loses to normal.
TEST(CompressionLevels, FloatSourcesGetTheLevelsToo)
{
    const Image image = EdgesImage(16, 3);
    for (int32_t format : kFormats) {
        SCOPED_TRACE(format);
        const ConvertOptions fast = Options(ConvertQualityFast);
        const ConvertOptions best = Options(ConvertQualityBest);
        const auto normalErrors =
            BlockErrors(image, Decode(Compress(image, format, nullptr, FormatRGBAFloat), image, format), format);
        const auto fastErrors =
            BlockErrors(image, Decode(Compress(image, format, &fast, FormatRGBAFloat), image, format), format);
        const auto bestErrors =
            BlockErrors(image, Decode(Compress(image, format, &best, FormatRGBAFloat), image, format), format);
        EXPECT_GE(Psnr(bestErrors, image, format), Psnr(normalErrors, image, format));
        EXPECT_GE(Psnr(fastErrors, image, format), Psnr(normalErrors, image, format) - 2.0);
        // 8-bit and float sources of the same image give the same fast blocks.
        EXPECT_EQ(Compress(image, format, &fast, FormatRGBAFloat), Compress(image, format, &fast));
    }
}

// Normal is the standard encoder whatever the options say about the others:
// the full record at normal quality and no threshold, an old-size record and
// no record all give the same bytes; an opaque image with a threshold too.
TEST(CompressionLevels, NormalIsTheStandardEncoderByteForByte)
{
    const Image image = codectest::NoisyImage(32, 32, 3);
    Image opaque = image;
    for (auto& p : opaque.pixels) p[3] = 255;
    ConvertOptions old = Options(ConvertQualityBest);
    old.StructSize = CONVERT_OPTIONS_WEIGHTS_SIZE;
    const ConvertOptions normal = Options(ConvertQualityNormal);
    const ConvertOptions threshold = Options(ConvertQualityNormal, 128);
    const ConvertOptions unknown = Options(static_cast<ConvertQuality>(7));
    for (int32_t format : kFormats) {
        SCOPED_TRACE(format);
        const std::vector<uint8_t> standard = Compress(image, format, nullptr);
        EXPECT_EQ(Compress(image, format, &normal), standard);
        EXPECT_EQ(Compress(image, format, &old), standard);
        EXPECT_EQ(Compress(image, format, &unknown), standard);
        EXPECT_EQ(Compress(opaque, format, &threshold), Compress(opaque, format, nullptr));
    }
}

// The levels give the same bytes on the SSE2 and AVX2 paths, fast on the
// scalar path too.
TEST(CompressionLevels, SameBytesOnTheSimdPaths)
{
    std::mt19937 rng(5);
    for (float quality : {1.0f, 2.0f}) {
        for (int32_t kind : {2, 4, 11}) {  // BC1, BC3, BC4
            const uint32_t seed = rng();
            std::vector<std::vector<uint8_t>> outputs;
            for (int path = 0; path < 3; ++path) {
                std::unique_ptr<texconv::Codec> codec(texconv::CreateCodec(kind));
                auto* block = static_cast<texconv::BlockCodec*>(codec.get());
                ASSERT_TRUE(block->SetFloatParameter("Quality", quality));
                block->SetBoolParameter("UseSSE2", path > 0);
                block->SetBoolParameter("UseAVX2", path > 1);
                std::mt19937 same(seed);
                std::vector<uint8_t> out;
                for (int n = 0; n < 200; ++n) {
                    alignas(16) uint8_t pixels[64];
                    const int spread = 1 + int(same() % 256);
                    const int base = int(same() % 256);
                    for (uint8_t& p : pixels) p = uint8_t((base + int(same() % spread)) & 255);
                    uint8_t bytes[16] = {};
                    if (kind == 2) block->CompressBlockBC1U8(pixels, bytes, true);
                    if (kind == 4) block->CompressBlockBC3U8(pixels, bytes);
                    if (kind == 11) block->CompressBlockAlphaU8(pixels, bytes);
                    out.insert(out.end(), bytes, bytes + 16);
                }
                outputs.push_back(out);
            }
            // Best starts from the normal encoder's block, whose scalar routines
            // differ from the SIMD ones in rare roundings; fast uses neither.
            if (quality == 1.0f) {
                EXPECT_EQ(outputs[0], outputs[1]) << "kind " << kind;
            }
            EXPECT_EQ(outputs[1], outputs[2]) << "kind " << kind << " quality " << quality;
        }
    }
}

TEST(CompressionLevels, QualityAndAlphaThresholdParameters)
{
    std::unique_ptr<texconv::Codec> bc1(texconv::CreateCodec(2));
    std::unique_ptr<texconv::Codec> bc3(texconv::CreateCodec(4));
    float value = -1.0f;
    ASSERT_TRUE(bc1->GetFloatParameter("Quality", &value));
    EXPECT_EQ(value, 0.0f);
    for (float accepted : {1.0f, 2.0f, 0.0f}) {
        EXPECT_TRUE(bc3->SetFloatParameter("Quality", accepted));
        ASSERT_TRUE(bc3->GetFloatParameter("Quality", &value));
        EXPECT_EQ(value, accepted);
    }
    for (float refused : {-1.0f, 3.0f, 1.5f, NAN}) {
        EXPECT_FALSE(bc3->SetFloatParameter("Quality", refused)) << refused;
    }
    ASSERT_TRUE(bc3->GetFloatParameter("Quality", &value));
    EXPECT_EQ(value, 0.0f);

    EXPECT_TRUE(bc1->SetFloatParameter("AlphaThreshold", 256.0f));
    ASSERT_TRUE(bc1->GetFloatParameter("AlphaThreshold", &value));
    EXPECT_EQ(value, 256.0f);
    for (float refused : {-1.0f, 257.0f, 0.5f, NAN}) {
        EXPECT_FALSE(bc1->SetFloatParameter("AlphaThreshold", refused)) << refused;
    }
    EXPECT_FALSE(bc3->SetFloatParameter("AlphaThreshold", 128.0f));  // BC1 only
    EXPECT_FALSE(bc3->GetFloatParameter("AlphaThreshold", &value));
}

// With a threshold, exactly the pixels whose alpha is below it decode as
// transparent (alpha 0), on every level and source type, and the others
// keep their colour; 0 leaves everything opaque.
TEST(CompressionLevels, AlphaThresholdMakesExactlyThePixelsBelowItTransparent)
{
    const Image image = GrainImage(32, 5);
    // The opaque pixels keep about the quality of an opaque encoding (their
    // blocks lose the fourth colour).
    const double opaqueFloor =
        Psnr(BlockErrors(image, Decode(Compress(image, FormatBC1, nullptr), image, FormatBC1), FormatBC1), image,
             FormatBC1) -
        1.5;
    for (int32_t sourceFormat : {FormatRGBA8, FormatRGBAFloat}) {
        for (ConvertQuality quality : {ConvertQualityFast, ConvertQualityNormal, ConvertQualityBest}) {
            for (int32_t threshold : {1, 100, 200, 256}) {
                SCOPED_TRACE(std::to_string(sourceFormat) + " quality " + std::to_string(quality) + " threshold " +
                             std::to_string(threshold));
                const ConvertOptions options = Options(quality, threshold);
                const codectest::Values decoded =
                    Decode(Compress(image, FormatBC1, &options, sourceFormat), image, FormatBC1);
                double opaqueError = 0.0;
                size_t opaqueCount = 0;
                for (size_t i = 0; i < image.pixels.size(); ++i) {
                    const bool below = image.pixels[i][3] < threshold;
                    ASSERT_EQ(decoded[i][3], below ? 0.0 : 255.0) << "pixel " << i;
                    if (below) continue;
                    ++opaqueCount;
                    for (int c = 0; c < 3; ++c) {
                        const double d = double(image.pixels[i][c]) - decoded[i][c];
                        opaqueError += d * d;
                    }
                }
                if (opaqueCount > 0) {
                    const double mse = opaqueError / (3.0 * opaqueCount);
                    EXPECT_GT(10.0 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9)), opaqueFloor);
                }
            }
        }
    }
    const ConvertOptions off = Options(ConvertQualityBest, 0);
    for (const auto& p : Decode(Compress(image, FormatBC1, &off), image, FormatBC1)) EXPECT_EQ(p[3], 255.0);
}
