// End to end: every BC1 level that mipbake writes, decoded by an independent
// decoder (libsquish), is close to the matching uncompressed level, and the
// library's own decoder agrees with it.
#include <gtest/gtest.h>

#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"
#include "texconv/texconv.h"

namespace {

// Decodes a BC1 level with libsquish into rows of RGB in the order of the
// blocks' pixels, which is the .mbu level's bottom-up row order.
std::vector<uint8_t> DecodeWithSquish(const std::vector<uint8_t>& blocks, uint32_t w, uint32_t h)
{
    const uint32_t across = (w + 3) / 4;
    std::vector<uint8_t> rgb(size_t{w} * h * 3);
    for (uint32_t by = 0; by < (h + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < across; ++bx) {
            squish::u8 rgba[64];
            squish::Decompress(rgba, &blocks[(size_t{by} * across + bx) * 8], squish::kDxt1);
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t x = bx * 4 + i % 4, row = by * 4 + i / 4;
                if (x >= w || row >= h) continue;
                for (int c = 0; c < 3; ++c) rgb[(size_t{row} * w + x) * 3 + c] = rgba[i * 4 + c];
            }
        }
    }
    return rgb;
}

// The library's decoding of the same level, as RGB rows.
std::vector<uint8_t> DecodeWithLibrary(std::vector<uint8_t> blocks, uint32_t w, uint32_t h)
{
    std::vector<uint8_t> bgra(size_t{w} * h * 4);
    const TextureDesc src = {sizeof(TextureDesc), w, h, 0, FormatBC1, static_cast<uint32_t>(blocks.size()),
                             blocks.data()};
    const TextureDesc dst = {sizeof(TextureDesc), w, h, 0, FormatRGBA8, static_cast<uint32_t>(bgra.size()),
                             bgra.data()};
    EXPECT_EQ(ConvertTexture(&src, &dst, nullptr, nullptr, 0, 0), ConvertOk);
    std::vector<uint8_t> rgb;
    for (size_t p = 0; p < size_t{w} * h; ++p) rgb.insert(rgb.end(), {bgra[p * 4 + 2], bgra[p * 4 + 1], bgra[p * 4]});
    return rgb;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) squares += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    if (squares == 0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (squares / a.size()));
}

int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

// PSNR that libsquish's simplest encoder (range fit) reaches on the same level.
double SquishRangeFitPsnr(const std::vector<uint8_t>& rgb, uint32_t w, uint32_t h)
{
    std::vector<squish::u8> rgba;
    for (size_t p = 0; p < size_t{w} * h; ++p) rgba.insert(rgba.end(), {rgb[p * 3], rgb[p * 3 + 1], rgb[p * 3 + 2], 255});
    std::vector<uint8_t> blocks(size_t{(w + 3) / 4} * ((h + 3) / 4) * 8);
    squish::CompressImage(rgba.data(), static_cast<int>(w), static_cast<int>(h), blocks.data(),
                          squish::kDxt1 | squish::kColourRangeFit);
    return Psnr(DecodeWithSquish(blocks, w, h), rgb);
}

// Runs mipbake on input; every level must reach the image's floor (dB), or,
// where even libsquish falls short of it, come within 1 dB of libsquish.
void ExpectLevelsAbove(const std::string& input, double floor)
{
    MipbakeTempDir dir;
    const MipbakeRun run = RunMipbake({input, dir.File("out")});
    ASSERT_EQ(run.status, 0) << run.err;
    const MbakFile mbu = ParseMbakFile(ReadFileBytes(dir.File("out.mbu")));
    const MbakFile mbc = ParseMbakFile(ReadFileBytes(dir.File("out.mbc")));
    ASSERT_TRUE(mbu.wellFormed);
    ASSERT_TRUE(mbc.wellFormed);
    ASSERT_EQ(mbu.levels.size(), mbc.levels.size());
    for (size_t i = 0; i < mbu.levels.size(); ++i) {
        const uint32_t w = mbu.width >> i, h = mbu.height >> i;
        SCOPED_TRACE("level " + std::to_string(i) + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
        const std::vector<uint8_t> decoded = DecodeWithSquish(mbc.levels[i], w, h);
        const double levelFloor = std::min(floor, SquishRangeFitPsnr(mbu.levels[i], w, h) - 1.0);
        EXPECT_GE(Psnr(decoded, mbu.levels[i]), levelFloor);
        // Decoders may round the interpolated palette entries differently.
        EXPECT_LE(LargestDifference(DecodeWithLibrary(mbc.levels[i], w, h), decoded), 1);
    }
}

uint32_t NextNoise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

// Floors. BC1 gives each 4x4 block four colours on a line between two 5:6:5
// endpoints. Where a block's colours lie near a line (smooth gradients, flat
// areas, two-colour edges) the error is about the endpoint rounding (up to 4
// steps of 255 in red and blue, 2 in green) and the palette spacing: an RMS
// error near 3, about 38 dB. Noise that is independent per channel cannot
// be followed by one line per block: uniform noise of +-16 has a standard
// deviation of 9.5, which alone would give 28.6 dB. The sample mixes smooth
// areas with edges, fine stripes, lettering and noise; its large levels reach
// about 36 dB, and 30 dB leaves room for differences in rounding.
//
// The smallest levels squeeze the whole picture into a few blocks whose
// colours vary in two directions, which no BC1 block can follow (a 8x4
// level of the gradient: about 21 dB with any encoder). There the floor is
// what libsquish's simplest encoder reaches on the same level, minus 1 dB.
// A wrong block or row order, swapped channels or a broken endpoint search
// fall far below either floor.
TEST(MipbakeBc1Quality, SampleImage) { ExpectLevelsAbove(std::string(SOURCE_DIR) + "/samples/sample.png", 30.0); }

TEST(MipbakeBc1Quality, Gradient)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("gradient.png");
    SaveRgbPng(input, 256, 128, [](uint32_t x, uint32_t y) {
        return Rgb8{static_cast<uint8_t>(x), static_cast<uint8_t>(y * 2), static_cast<uint8_t>(255 - (x + y) / 2)};
    });
    ExpectLevelsAbove(input, 36.0);
}

TEST(MipbakeBc1Quality, NoisyGradient)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("noise.png");
    uint32_t state = 1;
    SaveRgbPng(input, 128, 128, [&](uint32_t x, uint32_t y) {
        const auto channel = [&](int base) {
            const int value = base + static_cast<int>(NextNoise(state) % 33) - 16;
            return static_cast<uint8_t>(std::min(255, std::max(0, value)));
        };
        return Rgb8{channel(int(x) * 2), channel(int(y) * 2), channel(128)};
    });
    ExpectLevelsAbove(input, 28.0);
}

}  // namespace

