// BC6H blocks built bit by bit from the format's layout tables, with the
// half values worked out by hand from its unquantisation and interpolation
// rules: one-region and two-region modes, transformed endpoints with
// negative differences, sign extension of the signed kind, the largest
// endpoints, partitions with their anchors, and the reserved modes.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "texconv/bc6h/Bc6hDecoder.h"

namespace {

struct Field {
    uint32_t position;  // first bit in the block
    uint32_t bits;
    uint32_t value;     // stored low bit first
};

struct Block {
    uint8_t bytes[16] = {};

    Block(std::initializer_list<Field> fields)
    {
        for (const Field& field : fields) {
            for (uint32_t i = 0; i < field.bits; ++i) {
                const uint32_t bit = field.position + i;
                if ((field.value >> i) & 1u) bytes[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
            }
        }
    }
};

struct Pixel {
    int index;
    uint16_t r, g, b;
};

void ExpectPixels(const Block& block, bool isSigned, std::initializer_list<Pixel> pixels)
{
    uint16_t halves[48];
    texconv::bc6h::DecodeBlock(block.bytes, isSigned, halves);
    for (const Pixel& p : pixels) {
        EXPECT_EQ(halves[3 * p.index + 0], p.r) << "pixel " << p.index << " red";
        EXPECT_EQ(halves[3 * p.index + 1], p.g) << "pixel " << p.index << " green";
        EXPECT_EQ(halves[3 * p.index + 2], p.b) << "pixel " << p.index << " blue";
    }
}

// Mode 11 (0x03): ten-bit endpoints, stored as they are. First endpoint red
// 121, index 2 (weight 9) on pixel 0: unquantised 7776,
// ((64 - 9) * 7776 + 32) >> 6 = 6683, (6683 * 31) >> 6 = 3237.
TEST(Bc6hDecoder, OneRegionUntransformed)
{
    const Block block{{0, 5, 0x03}, {5, 10, 121}, {65, 3, 2}, {68, 4, 15}};
    // Pixel 1 has index 15: weight 64, the second endpoint (black).
    // Pixel 2, index 0: 7776 itself, (7776 * 31) >> 6 = 3766.
    ExpectPixels(block, false, {{0, 0x0CA5, 0, 0}, {1, 0, 0, 0}, {2, 3766, 0, 0}});
}

// Mode 12 (0x07): an eleven-bit base and nine-bit differences. rw = 5 and a
// difference of -2 give rx = 3: unquantised 176 and 112, shown as
// (176 * 31) >> 6 = 85 and (112 * 31) >> 6 = 54.
TEST(Bc6hDecoder, TransformedEndpointsTakeNegativeDifferences)
{
    const Block block{{0, 5, 0x07}, {5, 10, 5}, {35, 9, 0x1FE}, {65, 3, 0}, {68, 4, 15}};
    ExpectPixels(block, false, {{0, 0x0055, 0, 0}, {1, 0x0036, 0, 0}});
}

// The signed kind sign-extends the base and the sum: rw = 0x7FB is -5 and
// -5 - 2 = -7, unquantised -176 and -240; (-11264 + 32) >> 6 = -176 and
// (-15360 + 32) >> 6 = -240 give the negative halves of 170 and 232.
TEST(Bc6hDecoder, SignedKindExtendsBaseAndSum)
{
    const Block block{{0, 5, 0x07}, {5, 10, 0x3FB}, {44, 1, 1}, {35, 9, 0x1FE}, {65, 3, 0}, {68, 4, 15}};
    ExpectPixels(block, true, {{0, 0x80AA, 0, 0}, {1, 0x80E8, 0, 0}});
    // The same bits read unsigned: 2043 and 2041, unquantised 65392 and
    // 65328, shown as 31674 and 31643.
    ExpectPixels(block, false, {{0, 31674, 0, 0}, {1, 31643, 0, 0}});
}

// Mode 14 (0x0F): sixteen-bit endpoints; the largest unsigned one is the
// largest half, and the signed kind's most negative one is negative infinity.
TEST(Bc6hDecoder, SixteenBitEndpointsReachTheEndsOfTheRange)
{
    // rw[15:10] is stored from bit 15 down, after rx[3:0].
    const Block largest{{0, 5, 0x0F}, {5, 10, 0x3FF}, {39, 6, 0x3F}, {65, 3, 0}};
    ExpectPixels(largest, false, {{0, 0x7BFF, 0, 0}});
    const Block lowest{{0, 5, 0x0F}, {39, 6, 0x01}, {65, 3, 0}};  // rw = 0x8000
    ExpectPixels(lowest, true, {{0, 0xFC00, 0, 0}});
}

// Mode 10 (0x1E): two regions of six-bit endpoints, partition 13 (top two
// rows region 0, bottom two region 1, whose anchor is pixel 15).
TEST(Bc6hDecoder, TwoRegionsFollowThePartition)
{
    const Block block{{0, 5, 0x1E},   {5, 6, 63},     {15, 6, 63},  {25, 6, 63}, {70, 1, 1},  // ry = 32
                      {77, 5, 13},    {82, 2, 0},     {96, 3, 7},                              // pixel 5: index 7
                      {105, 3, 0},    {126, 2, 0}};
    // w = 63, the top of six bits, unquantises to 0xFFFF and shows as 0x7BFF;
    // ry = 32 gives ((32 << 16) + 0x8000) >> 6 = 33280, shown as 16120.
    ExpectPixels(block, false,
                 {{0, 0x7BFF, 0x7BFF, 0x7BFF}, {5, 0, 0, 0}, {7, 0x7BFF, 0x7BFF, 0x7BFF}, {8, 0x3EF8, 0, 0},
                  {15, 0x3EF8, 0, 0}});
}

// Mode 1 (two mode bits 00): ten-bit base, five-bit differences, partition 0
// (columns 2 and 3 in region 1, anchor pixel 15).
TEST(Bc6hDecoder, TwoBitModeWithDeltas)
{
    // rw = 512, ry difference -16 (0x10): 496 -> ((496 << 16) + 0x8000) >> 10 = 31776,
    // shown as (31776 * 31) >> 6 = 15391; rw: 32800 -> 15887.
    const Block block{{0, 2, 0x00}, {5, 10, 512}, {65, 5, 0x10}, {77, 5, 0}};
    ExpectPixels(block, false, {{0, 15887, 0, 0}, {2, 15391, 0, 0}, {4, 15887, 0, 0}});
}

TEST(Bc6hDecoder, ReservedModesDecodeToZero)
{
    for (uint32_t mode : {0x13u, 0x17u, 0x1Bu, 0x1Fu}) {
        Block block{{0, 5, mode}};
        std::memset(block.bytes + 1, 0xFF, 15);
        for (bool isSigned : {false, true}) {
            uint16_t halves[48];
            std::memset(halves, 0xAA, sizeof halves);
            texconv::bc6h::DecodeBlock(block.bytes, isSigned, halves);
            for (uint16_t half : halves) EXPECT_EQ(half, 0) << std::hex << mode;
        }
    }
}

}  // namespace
