// Whole-block behaviour of the BC1 colour block compressor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "texconv/bc1to5/blockcomp/ColourBlockCompressor.h"
#include "texconv/bc1to5/blockcomp/ColourEndpointSearch.h"
#include "texconv/bc1to5/blockcomp/ColourEndpoints565.h"

#include <squish.h>

namespace texconv {
namespace {

struct Block8 {
    uint8_t pixel[64];  // channel 0, 1, 2, alpha
};

// Reads the fields of an encoded block: two little-endian 5:6:5 colours, then one index byte per
// row with the leftmost pixel in the lowest bits. Bytes AC CC give colour 0xCCAC, and pixel 6 is
// found in byte 5 at bits 4 and 5. Colour 0 must be strictly greater for four-colour mode; equal
// colours decode as three-colour.
struct Bc1 {
    uint8_t byte[8];
    uint16_t Colour(int i) const { return uint16_t(byte[2 * i] | byte[2 * i + 1] << 8); }
    int Index(int pixel) const { return (byte[4 + pixel / 4] >> (2 * (pixel % 4))) & 3; }
    bool FourColour() const { return Colour(0) > Colour(1); }
};

Bc1 Compress8(const Block8& block, bool useSSE2, bool allowThreeColour)
{
    Bc1 out;
    // The filler makes a byte the compressor fails to write show up as 0xCD in the comparisons.
    std::memset(out.byte, 0xCD, 8);
    CompressColourBlock8(block.pixel, out.byte, 16, useSSE2, allowThreeColour);
    return out;
}

Block8 Uniform(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t alpha)
{
    Block8 b;
    for (int i = 0; i < 16; ++i) {
        b.pixel[4 * i] = c0;
        b.pixel[4 * i + 1] = c1;
        b.pixel[4 * i + 2] = c2;
        b.pixel[4 * i + 3] = alpha;
    }
    return b;
}

void SetPixel(Block8& b, int i, uint8_t c0, uint8_t c1, uint8_t c2, uint8_t alpha = 255)
{
    b.pixel[4 * i] = c0;
    b.pixel[4 * i + 1] = c1;
    b.pixel[4 * i + 2] = c2;
    b.pixel[4 * i + 3] = alpha;
}

// The decoded palette as this encoder models it: bit replication and
// interpolated entries rounded down; entry 3 of a three-colour block is unused.
void DecodePalette(const Bc1& b, int palette[4][3])
{
    const uint16_t colour[2] = {b.Colour(0), b.Colour(1)};
    int end[2][3];
    for (int e = 0; e < 2; ++e) {
        // Channel 0 is blue and channel 2 is red, matching the pixel order of Block8. 0xCCAC
        // splits into blue 12, green 37 and red 25, which expand to 99, 150 and 206.
        const int blue = colour[e] & 0x1F, green = (colour[e] >> 5) & 0x3F, red = colour[e] >> 11;
        end[e][0] = blue << 3 | blue >> 2;
        end[e][1] = green << 2 | green >> 4;
        end[e][2] = red << 3 | red >> 2;
    }
    for (int c = 0; c < 3; ++c) {
        palette[0][c] = end[0][c];
        palette[1][c] = end[1][c];
        if (b.FourColour()) {
            // Adding 1 before dividing by 3 rounds to the nearest integer: a sum of 601 gives 200
            // and a sum of 602 gives 201. The three-colour midpoint below has no such term and
            // truncates, so 0 and 255 give 127.
            palette[2][c] = (2 * end[0][c] + end[1][c] + 1) / 3;
            palette[3][c] = (end[0][c] + 2 * end[1][c] + 1) / 3;
        } else {
            palette[2][c] = (end[0][c] + end[1][c]) / 2;
            palette[3][c] = 0;
        }
    }
}

// Sums the squared differences of the 48 colour values with equal weight per channel. Alpha is
// left out, so blocks that differ just in alpha score the same.
double BlockError(const Block8& block, const Bc1& b)
{
    int palette[4][3];
    DecodePalette(b, palette);
    double error = 0;
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) {
            const double d = palette[b.Index(i)][c] - block.pixel[4 * i + c];
            error += d * d;
        }
    }
    return error;
}

// A mix of the blocks a texture produces and the ones that stress the search.
std::vector<Block8> TestBlocks(int count, uint32_t seed)
{
    std::mt19937 rng(seed);
    // The standard does not fix the algorithm of uniform_int_distribution, so one seed can give
    // different blocks with another standard library. Limits in the tests should leave room for
    // that.
    auto byte = [&](int lo, int hi) { return uint8_t(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    std::vector<Block8> blocks;
    for (int n = 0; n < count; ++n) {
        Block8 b;
        const int kind = n % 6;
        // Both colours are drawn for each block, including the kinds that do not use them.
        uint8_t base[3] = {byte(0, 255), byte(0, 255), byte(0, 255)};
        uint8_t other[3] = {byte(0, 255), byte(0, 255), byte(0, 255)};
        for (int i = 0; i < 16; ++i) {
            uint8_t v[3];
            for (int c = 0; c < 3; ++c) {
                switch (kind) {
                case 0:  // noise over the whole range
                    v[c] = byte(0, 255);
                    break;
                case 1:  // small noise around one colour
                    // The offset runs from -6 to +6 and the sum is clamped: base 3 with offset -6
                    // becomes 0 instead of wrapping to 253.
                    v[c] = uint8_t(std::min(255, std::max(0, base[c] + byte(0, 12) - 6)));
                    break;
                case 2:  // gradient between two colours
                    // The step count i % 4 + i / 4 runs from 0 at pixel 0 to 6 at pixel 15, so the
                    // gradient goes along the diagonal and reaches both colours exactly. Pixel 5
                    // is at 2/6 of the way.
                    v[c] = uint8_t(base[c] + (other[c] - base[c]) * (i % 4 + i / 4) / 6);
                    break;
                case 3:  // two or three colours
                    // For this kind n is a multiple of 3, so pixels 0, 3, 6, 9, 12 and 15 take the
                    // base colour. Of the rest, odd pixels take the other colour and even ones the
                    // inverted base.
                    v[c] = (i * 7 + n) % 3 == 0 ? base[c] : ((i % 2) ? other[c] : uint8_t(255 - base[c]));
                    break;
                case 4:  // greys
                    // Channels 1 and 2 copy channel 0, which must therefore be drawn first.
                    v[c] = c == 0 ? byte(0, 255) : v[0];
                    break;
                default:  // dark, low-contrast
                    v[c] = byte(0, 24);
                    break;
                }
            }
            // One block in five gets random alpha. As 5 and 6 share no factor, every kind occurs
            // both with and without it once the count reaches 30.
            SetPixel(b, i, v[0], v[1], v[2], n % 5 == 0 ? byte(0, 255) : 255);
        }
        blocks.push_back(b);
    }
    return blocks;
}

// The parameter chooses the routine: true for SSE2, false for scalar.
class BothVariants : public ::testing::TestWithParam<bool> {};

TEST_P(BothVariants, UniformBlockHitsTheColourWithAnInterpolatedEntry)
{
    // The endpoints are 0xCCAC and 0xBCAC and each index is 2. Entry 2 has red (2 * 206 + 189 + 1)
    // / 3 = 200, green 150 and blue 99, one step from the input in a single channel.
    const uint8_t expected[8] = {0xAC, 0xCC, 0xAC, 0xBC, 0xAA, 0xAA, 0xAA, 0xAA};
    for (bool allowThree : {false, true}) {
        // Fully transparent and opaque input must give the same bytes.
        for (uint8_t alpha : {0, 255}) {
            const Bc1 b = Compress8(Uniform(100, 150, 200, alpha), GetParam(), allowThree);
            EXPECT_EQ(std::memcmp(b.byte, expected, 8), 0) << allowThree;
        }
    }
}

TEST_P(BothVariants, BlackAndWhiteIsAnExactFourColourBlock)
{
    Block8 block = Uniform(0, 0, 0, 255);
    for (int i = 8; i < 16; ++i) {
        SetPixel(block, i, 255, 255, 255);
    }
    // White is colour 0 and black is colour 1, which keeps colour 0 greater. 0x55 puts index 1 on
    // the eight black pixels and 0x00 puts index 0 on the white ones.
    const uint8_t expected[8] = {0xFF, 0xFF, 0x00, 0x00, 0x55, 0x55, 0x00, 0x00};
    // Both palette sizes reach error 0; the tie goes to four colours.
    for (bool allowThree : {false, true}) {
        const Bc1 b = Compress8(block, GetParam(), allowThree);
        EXPECT_EQ(std::memcmp(b.byte, expected, 8), 0) << allowThree;
    }
}

TEST_P(BothVariants, FloatInputMatchesTheByteExamples)
{
    float pixels[64];
    for (int i = 0; i < 16; ++i) {
        // Float pixels are in the order red, green, blue, the reverse of the byte pixels, so 200
        // goes first here to describe the same colour as the uniform byte block.
        pixels[4 * i] = 200 / 255.0f;  // red is channel 2
        pixels[4 * i + 1] = 150 / 255.0f;
        pixels[4 * i + 2] = 100 / 255.0f;
        pixels[4 * i + 3] = 1.0f;
    }
    uint8_t block[8];
    CompressColourBlock32F(pixels, block, 16, GetParam(), true);
    const uint8_t expected[8] = {0xAC, 0xCC, 0xAC, 0xBC, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(std::memcmp(block, expected, 8), 0);
}

TEST_P(BothVariants, ThreeColoursWinOnlyWhenStrictlyBetter)
{
    // Black, mid grey and white suit the three-colour midpoint.
    Block8 block = Uniform(0, 0, 0, 255);
    for (int i = 0; i < 16; ++i) {
        // With black and white ends the three-colour midpoint is (0 + 255) / 2 = 127, an exact hit
        // for the five grey pixels. Four colours offer 85 and 170 instead, at least 42 away.
        const uint8_t v = i < 5 ? 0 : (i < 10 ? 127 : 255);
        SetPixel(block, i, v, v, v);
    }
    const Bc1 three = Compress8(block, GetParam(), true);
    const Bc1 four = Compress8(block, GetParam(), false);
    EXPECT_FALSE(three.FourColour());
    EXPECT_TRUE(four.FourColour());
    EXPECT_LT(BlockError(block, three), BlockError(block, four));
}

TEST_P(BothVariants, ModeRulesHoldOnManyBlocks)
{
    const bool useSSE2 = GetParam();
    for (const Block8& block : TestBlocks(3000, 7)) {
        const Bc1 four = Compress8(block, useSSE2, false);
        // Equal colours are accepted although the format reads them as three-colour mode, since a
        // block can collapse to one 5:6:5 colour.
        EXPECT_TRUE(four.FourColour() || four.Colour(0) == four.Colour(1));
        const Bc1 any = Compress8(block, useSSE2, true);
        if (!any.FourColour()) {
            for (int i = 0; i < 16; ++i) {
                // Index 3 of a three-colour block means transparent black, which would punch a
                // hole into the texture.
                ASSERT_NE(any.Index(i), 3);
            }
            // Chosen only when strictly better than the four-colour result,
            // which starts from the same endpoints.
            if (any.Colour(0) != any.Colour(1)) {
                EXPECT_LT(BlockError(block, any), BlockError(block, four));
            }
        } else {
            // If three colours did not win, allowing them must leave no trace: the output has to
            // be identical byte for byte.
            EXPECT_EQ(std::memcmp(any.byte, four.byte, 8), 0);
        }
    }
}

TEST_P(BothVariants, PixelsDifferingOnlyInAlphaAreSeparateEntries)
{
    // Two entries of one colour take the two-colour shortcut and end where a
    // uniform block does.
    Block8 block = Uniform(100, 150, 200, 255);
    SetPixel(block, 3, 100, 150, 200, 0);
    // The changed alpha of pixel 3 splits the colour table but must not influence the endpoints.
    const Bc1 split = Compress8(block, GetParam(), true);
    const Bc1 uniform = Compress8(Uniform(100, 150, 200, 255), GetParam(), true);
    EXPECT_EQ(std::memcmp(split.byte, uniform.byte, 8), 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, BothVariants, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sse2" : "Scalar"; });

// The search's starting point for one or two colours and degenerate blocks is
// the first and last table entry; the result is their refinement.
ColourSearchResult RefineFromTableEnds(const DistinctColours& colours, bool useSSE2)
{
    ColourEndpoints start;
    for (int c = 0; c < 3; ++c) {
        // Endpoint values are stored in pairs per channel, first end then second. With a single
        // entry both ends are the same colour; the table must not be empty, because count - 1 is
        // used as an index.
        start.value[2 * c] = colours.colour[0][c];
        start.value[2 * c + 1] = colours.colour[colours.count - 1][c];
    }
    const ColourEndpoints grid = QuantiseEndpoints565(start, 0, 255);
    // The refinement has to be the same variant as the search under test, because rounding may
    // differ between the two and ExpectSameSearch allows no tolerance.
    auto refine = useSSE2 ? RefineEndpoints565SSE2 : RefineEndpoints565;
    const RefinedEndpoints three = refine(grid, colours, 3);
    const RefinedEndpoints four = refine(grid, colours, 4);
    // The strict comparison gives a tie to four colours.
    return three.error < four.error ? ColourSearchResult{three.endpoints, 3}
                                    : ColourSearchResult{four.endpoints, 4};
}

// Each entry is three channel values followed by the weight, the number of pixels with that
// colour. The weights in the tables below add up to 16. Order matters, as the fallback uses the
// first and last entries.
DistinctColours Table(std::initializer_list<std::array<float, 4>> entries)
{
    DistinctColours colours = {};
    for (const auto& e : entries) {
        for (int c = 0; c < 3; ++c) {
            colours.colour[colours.count][c] = e[c];
        }
        colours.weight[colours.count++] = e[3];
    }
    return colours;
}

// Compares the endpoints exactly, so the search has to arrive at the very same refinement and not
// just at one of similar quality.
void ExpectSameSearch(const ColourSearchResult& a, const ColourSearchResult& b)
{
    EXPECT_EQ(a.paletteSize, b.paletteSize);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a.endpoints.value[i], b.endpoints.value[i]) << i;
    }
}

TEST(SearchColourEndpoints, FallsBackToTheTableEnds)
{
    const DistinctColours degenerate =
        Table({{100, 100, 100, 6}, {100, 101, 100, 5}, {101, 100, 101, 5}});
    // Channels 0 and 1 pull against each other exactly, so the seed axis is
    // perpendicular to every colour difference and all projections coincide.
    const DistinctColours zeroSpan =
        Table({{255, 0, 0, 4}, {255, 0, 255, 4}, {0, 255, 0, 4}, {0, 255, 255, 4}});
    const DistinctColours two = Table({{10, 20, 30, 9}, {200, 100, 50, 7}});
    for (bool useSSE2 : {false, true}) {
        // Each variant is run on the three tables: nearly equal colours, colours with coinciding
        // projections, and just two colours.
        auto search = useSSE2 ? SearchColourEndpointsSSE2 : SearchColourEndpoints;
        for (const DistinctColours* table : {&degenerate, &zeroSpan, &two}) {
            ExpectSameSearch(search(*table, true), RefineFromTableEnds(*table, useSSE2));
        }
    }
}

TEST(CompressColourBlock32F, HostileValuesStillGiveAFourColourBlock)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float specials[] = {nan, inf, -inf, 1e30f, -1e30f, 3.4e38f, 1e-40f, 1000.0f, -5.0f};
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> wide(-100.0f, 100.0f);
    for (int n = 0; n < 400; ++n) {
        float pixels[64];
        for (int i = 0; i < 64; ++i) {
            // About a third of the values are special and the others go far outside 0..1 in both
            // directions.
            pixels[i] = (n + i) % 3 == 0 ? specials[(n * 7 + i) % 9] : wide(rng);
            if (n % 4 == 0) {
                // Every fourth block consists of special values alone. The n / 4 offset shifts the
                // sequence from one such block to the next, so the values move across pixels and
                // channels.
                pixels[i] = specials[(n / 4 + i) % 9];  // nothing ordinary at all
            }
        }
        for (bool useSSE2 : {false, true}) {
            Bc1 b;
            CompressColourBlock32F(pixels, b.byte, 16, useSSE2, false);
            // Quality means nothing for such input, so just the mode rule is checked: with three
            // colours not allowed, colour 0 may not be less than colour 1.
            EXPECT_TRUE(b.FourColour() || b.Colour(0) == b.Colour(1));
        }
    }
}

TEST(CompressColourBlock32F, AgreesWithTheByteInputOnByteValues)
{
    int same = 0;
    const std::vector<Block8> blocks = TestBlocks(600, 11);
    for (const Block8& block : blocks) {
        float pixels[64];
        for (int i = 0; i < 16; ++i) {
            // Swaps channels 0 and 2, because float input has red first and byte input has it
            // third.
            pixels[4 * i] = block.pixel[4 * i + 2] / 255.0f;
            pixels[4 * i + 1] = block.pixel[4 * i + 1] / 255.0f;
            pixels[4 * i + 2] = block.pixel[4 * i] / 255.0f;
            pixels[4 * i + 3] = block.pixel[4 * i + 3] / 255.0f;
        }
        Bc1 fromFloat;
        CompressColourBlock32F(pixels, fromFloat.byte, 16, false, true);
        const Bc1 fromBytes = Compress8(block, false, true);
        same += std::memcmp(fromFloat.byte, fromBytes.byte, 8) == 0;
        // The float table is sorted by bytes rather than by pixel word, so
        // the search may start differently; the quality stays the same.
        EXPECT_LE(BlockError(block, fromFloat), BlockError(block, fromBytes) * 1.25 + 16);
    }
    // More than 480 of the 600 blocks must match exactly, so the looser error limit above cannot
    // hide a general difference.
    EXPECT_GT(same, int(blocks.size() * 8 / 10));
}

TEST(CompressColourBlock8, ScalarAndSse2AgreeExceptForRareRoundingCases)
{
    const std::vector<Block8> blocks = TestBlocks(20000, 1);
    int differing = 0;
    for (const Block8& block : blocks) {
        for (bool allowThree : {false, true}) {
            const Bc1 scalar = Compress8(block, false, allowThree);
            const Bc1 sse2 = Compress8(block, true, allowThree);
            if (std::memcmp(scalar.byte, sse2.byte, 8) != 0) {
                ++differing;
                const double a = BlockError(block, scalar);
                const double b = BlockError(block, sse2);
                // Where the bytes differ, the quality must stay close: with a larger error of 1000
                // the two may be 98 apart.
                EXPECT_LE(std::fabs(a - b), 0.05 * std::max(a, b) + 48) << a << " " << b;
            }
        }
    }
    // At most 399 differences are accepted among 40000 comparisons, as each of the 20000 blocks is
    // tried with both settings.
    EXPECT_LT(differing, int(blocks.size() * 2 / 100)) << differing;
}

TEST(CompressColourBlock8, AnIndependentDecoderReproducesTheChosenPalette)
{
    for (bool useSSE2 : {false, true}) {
        for (const Block8& block : TestBlocks(3000, 5)) {
            const Bc1 b = Compress8(block, useSSE2, true);
            int palette[4][3];
            DecodePalette(b, palette);
            squish::u8 rgba[64];
            squish::Decompress(rgba, b.byte, squish::kDxt1);
            for (int i = 0; i < 16; ++i) {
                const int index = b.Index(i);
                // The decoder's interpolated entries round differently.
                const int tolerance = index < 2 ? 0 : 1;
                for (int c = 0; c < 3; ++c) {
                    // The decoder writes red first, so 2 - c maps channel 0 (blue) to its third
                    // byte and channel 2 (red) to its first.
                    ASSERT_LE(std::abs(rgba[4 * i + 2 - c] - palette[index][c]), tolerance)
                        << "pixel " << i << " channel " << c;
                }
                ASSERT_EQ(rgba[4 * i + 3], 255);  // never the transparent entry
            }
        }
    }
}

}  // namespace
}  // namespace texconv
