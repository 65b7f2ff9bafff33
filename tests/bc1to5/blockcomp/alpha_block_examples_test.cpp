// Exact blocks for characteristic inputs of the alpha compressor.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/alpha_test_blocks.h"
#include "texconv/bc1to5/blockcomp/AlphaBlockCompressor.h"
#include "texconv/bc1to5/blockcomp/AlphaPalette.h"
#include "texconv/buffers/ValueMapping.h"

namespace {

using alphatest::Block;
using alphatest::Bytes;

// "%02x" keeps the leading zero of a small byte, so an eight-byte block gives sixteen digits that
// line up with the strings in kExactCases.
std::string Hex(const Block& block)
{
    std::string out;
    char digits[3];
    for (uint8_t b : block) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

Block CompressBytes(const Bytes& values, bool useSSE2)
{
    Block block{};
    texconv::CompressInterpAlphaU8(values.data(), block.data(), useSSE2);
    return block;
}

// The head overwrites the first pixels and the fill keeps the rest. The copy has no bounds check,
// so the head must hold at most 16 values.
Bytes Pad(std::vector<uint8_t> head, uint8_t fill)
{
    Bytes v{};
    v.fill(fill);
    std::copy(head.begin(), head.end(), v.begin());
    return v;
}

// The block string lists bytes in memory order: two endpoints, then six bytes of 3-bit indices,
// lowest bits first. In "ff00411004411004" the endpoints are 255 and 0, and 0x41 starts with the
// bits 001 and then 000, so pixel 0 takes entry 1 (value 0) and pixel 1 takes entry 0 (value 255).
struct ExactCase {
    const char* name;
    Bytes values;
    const char* block;
};

// The search cases (the last four) were checked against a separate model of
// the algorithm; both ramp error routines give the same blocks for them.
const std::vector<ExactCase> kExactCases = {
    {"sixteen equal", Pad({}, 77), "4d4d000000000000"},
    {"two values", Pad({0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255}, 0),
     "ff00411004411004"},
    {"one interior value", Pad({0, 100, 255}, 0), "6465c66ddbb66ddb"},
    {"no interior value", Pad({0, 1, 254, 255}, 0), "8081f66fdbb66ddb"},
    {"narrow, no grid",
     Pad({107, 100, 115, 101, 114, 102, 113, 103, 112, 104, 111, 105, 110, 106, 109, 108}, 0),
     "72650d82e0b2bc8e"},
    {"noisy", Pad({12, 200, 37, 91, 250, 3, 148, 66, 177, 220, 5, 130, 99, 45, 255, 180}, 0),
     "f602d18bd053d863"},
    {"gradient",
     Pad({0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240}, 0),
     "e808c96fb7e42601"},
    {"ends and a cluster", Pad({0, 0, 255, 255, 60, 70, 80, 90, 60, 70, 80, 90, 0, 255, 0, 255}, 0),
     "3b5bf68f3118e3fb"},
};

TEST(AlphaBlockExamples, ExactBlocks)
{
    for (const ExactCase& c : kExactCases) {
        for (bool sse2 : {false, true}) {
            EXPECT_EQ(Hex(CompressBytes(c.values, sse2)), c.block) << c.name << " sse2=" << sse2;
        }
    }
}

TEST(AlphaBlockExamples, TwoValuesUseSwappedEightValueEndpoints)
{
    // With the larger endpoint first the block is in eight-value mode, where entry 0 is 255 and
    // entry 1 is 0, so pixel 0 needs index 1.
    const Block block = CompressBytes(Pad({0, 255}, 255), false);
    EXPECT_EQ(block[0], 255);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(alphatest::IndexOf(block, 0), 1);
    for (int i = 1; i < 16; ++i) {
        EXPECT_EQ(alphatest::IndexOf(block, i), 0) << i;
    }
}

TEST(AlphaBlockExamples, SingleInteriorValueKeepsIndexZeroOverEqualEntries)
{
    // Entries 2 and 3 also hold 100; the exact match at entry 0 stays.
    const Block block = CompressBytes(Pad({0, 100, 255}, 0), false);
    // 100 <= 101 selects six-value mode, where entries 6 and 7 are the fixed 0 and 255. Entries 2
    // and 3 are 100.2 and 100.4 before rounding, which is why they equal entry 0.
    EXPECT_EQ(block[0], 100);
    EXPECT_EQ(block[1], 101);
    EXPECT_EQ(alphatest::IndexOf(block, 0), 6);
    EXPECT_EQ(alphatest::IndexOf(block, 1), 0);
    EXPECT_EQ(alphatest::IndexOf(block, 2), 7);
}

TEST(AlphaBlockExamples, ByteScaleIsNearestFloatToOneOver255)
{
    uint32_t bits;
    // Comparing the bit pattern catches a change in the last place that a tolerance would hide.
    std::memcpy(&bits, &texconv::kByteToUnit, sizeof bits);
    EXPECT_EQ(bits, 0x3B808081u);
}

TEST(AlphaBlockExamples, PaletteMatchesTheIntegerDecoder)
{
    // Every endpoint pair in both orders: the encoder's palette, scaled back,
    // equals the decoder's.
    for (int a0 = 0; a0 < 256; ++a0) {
        for (int a1 = 0; a1 < 256; ++a1) {
            // Equal endpoints count as six-value mode, just as in the block format.
            const int points = a0 > a1 ? 8 : 6;
            float palette[8];
            texconv::BuildAlphaPalette(points, static_cast<float>(a0), static_cast<float>(a1), palette);
            const std::array<int, 8> expected =
                alphatest::DecodePalette({static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)});
            for (int j = 0; j < 8; ++j) {
                // ASSERT ends the test at the first mismatch; 65536 pairs of eight entries could
                // otherwise print 524288 failures.
                ASSERT_EQ(palette[j], static_cast<float>(expected[j]) * texconv::kByteToUnit)
                    << a0 << " " << a1 << " entry " << j;
            }
        }
    }
}

TEST(AlphaBlockExamples, FloatInputMatchesByteInputForBytes)
{
    // Position 5 is the "noisy" case, so reordering the table changes what is tested here.
    const Bytes values = kExactCases[5].values;
    float units[16];
    for (int i = 0; i < 16; ++i) {
        units[i] = static_cast<float>(values[i]) * texconv::kByteToUnit;
    }
    Block block{};
    texconv::CompressInterpAlphaF32(units, block.data(), true);
    EXPECT_EQ(block, CompressBytes(values, true));
}

}  // namespace
