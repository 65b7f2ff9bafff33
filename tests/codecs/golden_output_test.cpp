// Golden output: hashes of the blocks that BC1, BC3, BC4 and BC5 produce for
// fixed inputs, through ConvertTexture and through the codecs directly with
// the scalar and the SSE2 compressors. Any change to a compressed byte shows
// up here; optimisations must leave every hash as it is.
//
// The hashes were recorded from this code; GoldenOutputReaders below shows
// what the recorded bytes are worth with readers nobody here wrote: Pillow
// decodes every recorded version of every case from a DDS file, within 1 of
// the library's decoding, to the PSNR against the source given in the table,
// and on the 8-bit inputs the BC1 and BC3 blocks come within 0.25 dB of
// libsquish's cluster fit compressing the same bytes.
//
// The inputs come from a generator of this file only (no standard library
// distributions, whose output differs between implementations), so the
// expected values hold on every platform.
#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/dds_test_files.h"
#include "tests/support/mipbake_run.h"
#include "texconv/BlockCodec.h"
#include "texconv/simd/SimdPath.h"
#include "texconv/Codec.h"
#include "texconv/buffers/PixelBuffer.h"
#include "texconv/texconv.h"

namespace {

// splitmix64: small, fixed and portable.
struct Generator {
    uint64_t state;
    uint32_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
};

int ClampByte(int value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

// Channel c (0 red, 1 green, 2 blue, 3 alpha) of pixel (x, y) in 8-bit units:
// gradients in different directions, a hard diagonal edge, a checkerboard
// region in the lower right corner and noise whose strength varies by row.
int PatternValue(uint32_t x, uint32_t y, uint32_t width, uint32_t height, int c, Generator& noise)
{
    const int gradient[4] = {
        static_cast<int>(255 * x / (width + 1)),
        static_cast<int>(255 * y / (height + 1)),
        static_cast<int>(255 - 200 * (x + y) / (width + height + 1)),
        static_cast<int>(64 + 191 * (width - 1 - x + y) / (width + height)),
    };
    int value = gradient[c];
    if (3 * x > 2 * y + width / 3) value = 255 - value;  // the edge
    if (2 * x >= width && 2 * y >= height && ((x / 2 + y / 2) & 1) != 0) {
        value = (c == 1) ? 20 : 235 - 30 * c;  // checkerboard
    }
    const int amplitude = static_cast<int>(y % 5) * 12;  // 0 (clean) to 48
    if (amplitude != 0) {
        value += static_cast<int>(noise.Next() % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
    }
    return ClampByte(value);
}

// Packed 8-bit memory, bytes blue, green, red, alpha.
std::vector<uint8_t> ByteImage(uint32_t width, uint32_t height, uint64_t seed)
{
    Generator noise{seed};
    std::vector<uint8_t> memory(size_t{width} * height * 4);
    static const int kBytePosition[4] = {2, 1, 0, 3};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                memory[(size_t{y} * width + x) * 4 + kBytePosition[c]] =
                    static_cast<uint8_t>(PatternValue(x, y, width, height, c, noise));
            }
        }
    }
    return memory;
}

// Packed float memory, red first. Values are multiples of 1/1024 (exact in
// any float), including some outside [0, 1].
std::vector<uint8_t> FloatImage(uint32_t width, uint32_t height, uint64_t seed)
{
    Generator noise{seed};
    std::vector<float> values(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int units = PatternValue(x, y, width, height, c, noise) * 4;  // 0..1020
                units += static_cast<int>(noise.Next() % 9) - 4;              // sub-byte detail
                if ((x * 7 + y * 3 + static_cast<uint32_t>(c)) % 97 == 0) units = 1536;  // 1.5
                if ((x * 5 + y * 11 + static_cast<uint32_t>(c)) % 89 == 0) units = -256;  // -0.25
                values[(size_t{y} * width + x) * 4 + c] = static_cast<float>(units) / 1024.0f;
            }
        }
    }
    std::vector<uint8_t> memory(values.size() * sizeof(float));
    std::memcpy(memory.data(), values.data(), memory.size());
    return memory;
}

uint64_t Fnv1a64(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

std::string Hex(uint64_t value)
{
    char text[19];
    std::snprintf(text, sizeof text, "0x%016" PRIX64, value);
    return text;
}

uint32_t BlockBytes(int32_t format) { return format == FormatBC1 || format == FormatBC4 ? 8 : 16; }

std::vector<uint8_t> CompressWithConvertTexture(std::vector<uint8_t>& pixels, int32_t sourceFormat,
                                                uint32_t width, uint32_t height, int32_t blockFormat)
{
    std::vector<uint8_t> blocks(size_t{(width + 3) / 4} * ((height + 3) / 4) * BlockBytes(blockFormat));
    const TextureDesc source{sizeof(TextureDesc), width, height, 0, sourceFormat,
                             static_cast<uint32_t>(pixels.size()), pixels.data()};
    const TextureDesc target{sizeof(TextureDesc), width, height, 0, blockFormat,
                             static_cast<uint32_t>(blocks.size()), blocks.data()};
    EXPECT_EQ(ConvertTexture(&source, &target, nullptr, nullptr, 0, 0), ConvertOk);
    return blocks;
}

std::vector<uint8_t> CompressWithCodec(std::vector<uint8_t>& pixels, int32_t sourceFormat, uint32_t width,
                                       uint32_t height, int32_t blockFormat, texconv::SimdPath path)
{
    std::vector<uint8_t> blocks(size_t{(width + 3) / 4} * ((height + 3) / 4) * BlockBytes(blockFormat));
    std::unique_ptr<texconv::Codec> codec(texconv::CreateCodec(blockFormat - 1));
    EXPECT_TRUE(codec->SetBoolParameter("UseSSE2", path != texconv::SimdPath::kScalar ? 1 : 0));
    EXPECT_TRUE(codec->SetBoolParameter("UseAVX2", path == texconv::SimdPath::kAvx2 ? 1 : 0));
    std::unique_ptr<texconv::PixelBuffer> source(
        texconv::CreateBuffer(sourceFormat + 1, width, height, 0, pixels.data()));
    std::unique_ptr<texconv::PixelBuffer> destination(codec->CreateBlockBuffer(width, height, 0, blocks.data()));
    EXPECT_EQ(codec->Compress(*source, *destination, nullptr, 0, 0), texconv::CodecDone);
    return blocks;
}

struct GoldenCase {
    const char* name;
    int32_t sourceFormat;
    uint32_t width;
    uint32_t height;
    int32_t blockFormat;
    uint64_t scalar;  // expected hash with the scalar compressors
    uint64_t sse2;    // expected hash with the SSE2 compressors, in either build
    double psnr;      // dB: Pillow's decoding of either against the source, at least
};
// The two alpha error routines may pick different ramp levels at exact halves,
// so blocks with an alpha half can differ between scalar and SSE2.

std::vector<uint8_t> Source(const GoldenCase& c)
{
    const uint64_t seed = 1000003ull * c.width + c.height;
    return c.sourceFormat == FormatRGBAFloat ? FloatImage(c.width, c.height, seed)
                                             : ByteImage(c.width, c.height, seed);
}

// GoldenOutputReaders (below) checks the psnr column. It is over the stored
// channels (BC1 red, green and blue, BC3 all four, BC4 red, BC5 red and
// green) against the source in 8-bit units, float sources clamped to 0..1 and
// not rounded. Measured with Pillow 9.4 (the same
// for the scalar and the SSE2 blocks where they differ), worst channel error
// in brackets, and libsquish 1.15's cluster fit on the same input (BC1 with
// alpha set opaque) beside it:
//   BC1_U8   61x37 25.75 dB (85), squish 25.85; 128x128 25.99 (205), squish 26.12; 7x5 20.52 (91), squish 20.64
//   BC1_F32  61x37 22.14 (211), squish 22.92; 64x64 22.29 (206), squish 22.93
//   BC3_U8   61x37 26.94 (85), squish 27.02; 128x128 27.18 (205), squish 27.30; 7x5 21.74 (91), squish 21.84
//   BC3_F32  61x37 23.34 (211), squish 24.11; 64x64 23.49 (206), squish 24.13
//   BC4_U8   61x37 36.09 (18); 128x128 36.90 (24)
//   BC5_U8   61x37 37.36 (18); 128x128 37.81 (24)
// The images are hard on purpose (noise of up to 48 steps, a hard edge,
// a checkerboard, alpha gradients), hence the modest figures. libsquish gets
// the float sources clamped and rounded to bytes; ours measures the values
// above 1 and below 0 as they are, which costs the F32 cases their 0.6 to
// 0.8 dB against the clamped source.
// clang-format off
const GoldenCase kCases[] = {
    {"BC1_U8_61x37",    FormatRGBA8,     61,  37,  FormatBC1,   0x059CEE6BB18C5558ull, 0x059CEE6BB18C5558ull, 25.7},
    {"BC1_U8_128x128",  FormatRGBA8,     128, 128, FormatBC1,   0x7C85EA77E6ACF6C0ull, 0x7C85EA77E6ACF6C0ull, 25.9},
    {"BC1_U8_7x5",      FormatRGBA8,     7,   5,   FormatBC1,   0xD8118718450FCA42ull, 0xD8118718450FCA42ull, 20.5},
    {"BC1_F32_61x37",   FormatRGBAFloat, 61,  37,  FormatBC1,   0x7263F52EE6885F24ull, 0x7263F52EE6885F24ull, 22.1},
    {"BC1_F32_64x64",   FormatRGBAFloat, 64,  64,  FormatBC1,   0xF4386434E5C092E8ull, 0xF4386434E5C092E8ull, 22.2},
    {"BC3_U8_61x37",    FormatRGBA8,     61,  37,  FormatBC3,   0x55B5056E6E17ADA2ull, 0x55B5056E6E17ADA2ull, 26.9},
    {"BC3_U8_128x128",  FormatRGBA8,     128, 128, FormatBC3,   0xCFCE5428BF1D9C05ull, 0xCFCE5428BF1D9C05ull, 27.1},
    {"BC3_U8_7x5",      FormatRGBA8,     7,   5,   FormatBC3,   0xCEA5D7161B4718A3ull, 0xCEA5D7161B4718A3ull, 21.7},
    {"BC3_F32_61x37",   FormatRGBAFloat, 61,  37,  FormatBC3,   0x9411D5171AF22F5Eull, 0x659DB12B9D6586C8ull, 23.3},
    {"BC3_F32_64x64",   FormatRGBAFloat, 64,  64,  FormatBC3,   0x10A32918ABC4186Dull, 0x10A32918ABC4186Dull, 23.4},
    {"BC4_U8_61x37",    FormatRGBA8,     61,  37,  FormatBC4,   0x8DC43E5028A3AA42ull, 0x1544C5560150F3D8ull, 36.0},
    {"BC4_U8_128x128",  FormatRGBA8,     128, 128, FormatBC4,   0x8D50DEFA292D98D1ull, 0x8D50DEFA292D98D1ull, 36.8},
    {"BC5_U8_61x37",    FormatRGBA8,     61,  37,  FormatBC5RG, 0x6BF9CD8E461B2013ull, 0x35AC08D25FFF5739ull, 37.3},
    {"BC5_U8_128x128",  FormatRGBA8,     128, 128, FormatBC5RG, 0x3598FAE0F3565F4Dull, 0x3598FAE0F3565F4Dull, 37.8},
};
// clang-format on

class GoldenOutput : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenOutput, BlocksKeepTheirRecordedHashes)
{
    const GoldenCase& c = GetParam();
    std::vector<uint8_t> pixels = Source(c);
    using texconv::SimdPath;
    const uint64_t scalar =
        Fnv1a64(CompressWithCodec(pixels, c.sourceFormat, c.width, c.height, c.blockFormat, SimdPath::kScalar));
    EXPECT_EQ(Hex(scalar), Hex(c.scalar)) << "scalar";
    const bool haveSse2 = texconv::IsSse2Available();
    if (haveSse2) {
        const uint64_t sse2 =
            Fnv1a64(CompressWithCodec(pixels, c.sourceFormat, c.width, c.height, c.blockFormat, SimdPath::kSse2));
        EXPECT_EQ(Hex(sse2), Hex(c.sse2)) << "SSE2";
    }
    if (texconv::IsAvx2Available()) {
        const uint64_t avx2 =
            Fnv1a64(CompressWithCodec(pixels, c.sourceFormat, c.width, c.height, c.blockFormat, SimdPath::kAvx2));
        EXPECT_EQ(Hex(avx2), Hex(c.sse2)) << "SSE2 routines built for AVX2";
    }
    // ConvertTexture uses the SSE2 compressors where the processor has them
    // (in their AVX2 build where it has AVX2).
    const uint64_t converted =
        Fnv1a64(CompressWithConvertTexture(pixels, c.sourceFormat, c.width, c.height, c.blockFormat));
    EXPECT_EQ(Hex(converted), Hex(haveSse2 ? c.sse2 : c.scalar)) << "ConvertTexture";
}

INSTANTIATE_TEST_SUITE_P(Inputs, GoldenOutput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// The source in 8-bit units, red first: the bytes, or the floats clamped to
// 0..1 and scaled by 255 (not rounded).
std::vector<std::array<double, 4>> SourceValues(const GoldenCase& c, const std::vector<uint8_t>& memory)
{
    std::vector<std::array<double, 4>> values(size_t{c.width} * c.height);
    for (size_t i = 0; i < values.size(); ++i) {
        for (int ch = 0; ch < 4; ++ch) {
            if (c.sourceFormat == FormatRGBAFloat) {
                float v;
                std::memcpy(&v, memory.data() + (i * 4 + static_cast<size_t>(ch)) * sizeof v, sizeof v);
                values[i][ch] = 255.0 * std::min(1.0, std::max(0.0, double{v}));
            } else {
                static const int kBytePosition[4] = {2, 1, 0, 3};
                values[i][ch] = memory[i * 4 + static_cast<size_t>(kBytePosition[ch])];
            }
        }
    }
    return values;
}

// The channels a format stores: colour for BC1 (its compressor writes
// opaque blocks), all four for BC3, red for BC4, red and green for BC5.
int StoredChannels(int32_t format)
{
    return format == FormatBC1 ? 3 : format == FormatBC3 ? 4 : format == FormatBC4 ? 1 : 2;
}

struct Error {
    double psnr;
    int worst;
};

Error Measure(const std::vector<std::array<double, 4>>& source, const ddstest::Pixels& decoded, int channels)
{
    double squares = 0.0, worst = 0.0;
    for (size_t i = 0; i < source.size(); ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            const double difference = decoded[i][ch] - source[i][ch];
            squares += difference * difference;
            worst = std::max(worst, std::abs(difference));
        }
    }
    const double mse = squares / (static_cast<double>(source.size()) * channels);
    return {10.0 * std::log10(255.0 * 255.0 / mse), static_cast<int>(std::ceil(worst))};
}

// libsquish's cluster fit on the rounded source (BC1 from opaque pixels),
// decoded by libsquish: its PSNR over the channels.
double SquishPsnr(const GoldenCase& c, const std::vector<std::array<double, 4>>& source, int channels)
{
    const int width = static_cast<int>(c.width), height = static_cast<int>(c.height);
    std::vector<uint8_t> rgba(source.size() * 4);
    for (size_t i = 0; i < source.size(); ++i) {
        for (int ch = 0; ch < 4; ++ch) rgba[i * 4 + ch] = static_cast<uint8_t>(source[i][ch] + 0.5);
        if (c.blockFormat == FormatBC1) rgba[i * 4 + 3] = 255;
    }
    const int flags = (c.blockFormat == FormatBC1 ? squish::kDxt1 : squish::kDxt5) | squish::kColourClusterFit;
    std::vector<uint8_t> blocks(size_t{(c.width + 3) / 4} * ((c.height + 3) / 4) * BlockBytes(c.blockFormat));
    std::vector<uint8_t> back(rgba.size());
    squish::CompressImage(rgba.data(), width, height, blocks.data(), flags);
    squish::DecompressImage(back.data(), width, height, blocks.data(), flags);
    ddstest::Pixels decoded(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        for (int ch = 0; ch < 4; ++ch) decoded[i][ch] = back[i * 4 + ch];
    }
    return Measure(source, decoded, channels).psnr;
}

// What the recorded blocks are worth, by readers nobody here wrote: Pillow
// decodes each case's blocks (both recorded versions where scalar and SSE2
// differ) from a DDS file within 1 of the library's decoding, to at least the
// case's PSNR against the source; on 8-bit sources, BC1 and BC3 come within
// 0.25 dB of libsquish's cluster fit on the same bytes.
TEST(GoldenOutputReaders, PillowDecodesTheRecordedBlocksNearTheSource)
{
    MipbakeTempDir dir;
    struct Decoded {
        const GoldenCase* c;
        const char* path;
        std::string file;
        ddstest::Level level;
    };
    std::vector<Decoded> files;
    std::vector<std::string> argv = {"/usr/bin/python3", "-c",
                                     "import sys\n"
                                     "from PIL import Image\n"
                                     "for path in sys.argv[1:]:\n"
                                     "    with Image.open(path) as image:\n"
                                     "        image.convert('RGBA').save(path + '.png')\n"};
    for (const GoldenCase& c : kCases) {
        std::vector<uint8_t> pixels = Source(c);
        for (texconv::SimdPath path : {texconv::SimdPath::kScalar, texconv::SimdPath::kSse2}) {
            const bool scalar = path == texconv::SimdPath::kScalar;
            if (!scalar && c.sse2 == c.scalar) continue;
            ddstest::Level level{c.width, c.height,
                                 CompressWithCodec(pixels, c.sourceFormat, c.width, c.height, c.blockFormat, path)};
            ASSERT_EQ(Hex(Fnv1a64(level.data)), Hex(scalar ? c.scalar : c.sse2)) << c.name;
            ddstest::Texture texture{c.blockFormat, c.width, c.height, {level}};
            const std::string file = dir.File(std::string(c.name) + (scalar ? "" : "_sse2") + ".dds");
            ddstest::WriteFileBytes(file, ddstest::WriteDdsBytes(texture));
            argv.push_back(file);
            files.push_back({&c, scalar ? "scalar" : "SSE2", file, std::move(level)});
        }
    }
    const ProgramRun run = RunProgram(argv[0], argv, CurrentEnvironment());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const Decoded& d : files) {
        const GoldenCase& c = *d.c;
        SCOPED_TRACE(std::string(c.name) + " " + d.path);
        const int channels = StoredChannels(c.blockFormat);
        const ddstest::LoadedImage theirs = ddstest::LoadImageFile(d.file + ".png");
        ASSERT_EQ(theirs.width, c.width);
        ASSERT_EQ(theirs.height, c.height);
        const ddstest::Pixels ours = ddstest::DecodeLevel(c.blockFormat, d.level);
        int disagreement = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            for (int ch = 0; ch < channels; ++ch)
                disagreement = std::max(disagreement, std::abs(int{theirs.pixels[i][ch]} - int{ours[i][ch]}));
        }
        EXPECT_LE(disagreement, 1);
        const auto source = SourceValues(c, Source(c));
        const Error error = Measure(source, theirs.pixels, channels);
        EXPECT_GE(error.psnr, c.psnr) << "worst error " << error.worst;
        if ((c.blockFormat == FormatBC1 || c.blockFormat == FormatBC3) && c.sourceFormat == FormatRGBA8) {
            const double squish = SquishPsnr(c, source, channels);
            EXPECT_GE(error.psnr, squish - 0.25) << "libsquish " << squish << " dB";
        }
    }
}

}  // namespace
