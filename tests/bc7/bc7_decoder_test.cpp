// The BC7 decoder: hand-built blocks of the modes with separate features
// (p-bits, rotation, index selection), the reserved mode, and agreement with
// Pillow on every mode and on random blocks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "tests/support/bc7_support.h"
#include "tests/support/mipbake_run.h"
#include "texconv/bc7/Bc7BlockDecoder.h"

namespace {

using Pixels = std::array<std::array<int, 4>, 16>;

// Fields written from the lowest bit up, as the format stores them.
class Bits {
public:
    Bits& Put(unsigned value, int count)
    {
        for (int i = 0; i < count; ++i, ++position) {
            if ((value >> i) & 1u) bytes[position / 8] = uint8_t(bytes[position / 8] | (1u << (position % 8)));
        }
        return *this;
    }
    std::array<uint8_t, 16> bytes{};
    int position = 0;
};

Pixels Decoded(const std::array<uint8_t, 16>& block)
{
    uint8_t rgba[64];
    texconv::bc7::DecodeBlock(block.data(), rgba);
    Pixels out;
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 4; ++c) out[i][c] = rgba[4 * i + c];
    }
    return out;
}

// Mode 6, one subset: red 0 -> 255, green 254 -> 1, blue 128 -> 129 and
// alpha 254 -> 1 after the p-bits (0, 1); pixel i takes index i.
TEST(Bc7Decoder, Mode6PBitsAndFourBitIndices)
{
    Bits bits;
    bits.Put(1u << 6, 7);
    for (unsigned v : {0u, 127u, 127u, 0u, 64u, 64u, 127u, 0u}) bits.Put(v, 7);
    bits.Put(0, 1).Put(1, 1);
    bits.Put(0, 3);
    for (unsigned i = 1; i < 16; ++i) bits.Put(i, 4);
    ASSERT_EQ(bits.position, 128);
    const Pixels expected = {{{0, 254, 128, 254},  {16, 238, 128, 238}, {36, 218, 128, 218}, {52, 203, 128, 203},
                              {68, 187, 128, 187}, {84, 171, 128, 171}, {104, 151, 128, 151}, {120, 135, 128, 135},
                              {135, 120, 129, 120}, {151, 104, 129, 104}, {171, 84, 129, 84}, {187, 68, 129, 68},
                              {203, 52, 129, 52},  {219, 37, 129, 37},  {239, 17, 129, 17},  {255, 1, 129, 1}}};
    EXPECT_EQ(Decoded(bits.bytes), expected);
}

// Mode 5 with rotation 1: what is stored as alpha (8-bit 200 -> 50, index =
// row) comes out as red, and red (7-bit 10 -> 100, index = column) as alpha.
TEST(Bc7Decoder, Mode5RotationExchangesRedAndAlpha)
{
    Bits bits;
    bits.Put(1u << 5, 6).Put(1, 2);
    for (unsigned v : {10u, 100u, 127u, 0u, 0u, 127u}) bits.Put(v, 7);
    bits.Put(200, 8).Put(50, 8);
    for (unsigned i = 0; i < 16; ++i) bits.Put(i % 4, i == 0 ? 1 : 2);
    for (unsigned i = 0; i < 16; ++i) bits.Put(i / 4, i == 0 ? 1 : 2);
    ASSERT_EQ(bits.position, 128);
    const Pixels expected = {{{200, 255, 0, 20}, {200, 171, 84, 79}, {200, 84, 171, 142}, {200, 0, 255, 201},
                              {151, 255, 0, 20}, {151, 171, 84, 79}, {151, 84, 171, 142}, {151, 0, 255, 201},
                              {99, 255, 0, 20},  {99, 171, 84, 79},  {99, 84, 171, 142},  {99, 0, 255, 201},
                              {50, 255, 0, 20},  {50, 171, 84, 79},  {50, 84, 171, 142},  {50, 0, 255, 201}}};
    EXPECT_EQ(Decoded(bits.bytes), expected);
}

// Mode 4 with the index selection bit: colour takes the 3-bit indices (i % 8)
// and alpha the 2-bit ones (i % 4).
TEST(Bc7Decoder, Mode4IndexSelectionGivesColourTheThreeBitIndices)
{
    Bits bits;
    bits.Put(1u << 4, 5).Put(0, 2).Put(1, 1);
    for (unsigned v : {0u, 31u, 31u, 0u, 16u, 16u}) bits.Put(v, 5);
    bits.Put(63, 6).Put(0, 6);
    for (unsigned i = 0; i < 16; ++i) bits.Put(i % 4, i == 0 ? 1 : 2);
    for (unsigned i = 0; i < 16; ++i) bits.Put(i % 8, i == 0 ? 2 : 3);
    ASSERT_EQ(bits.position, 128);
    const Pixels expected = {{{0, 255, 132, 255},  {36, 219, 132, 171}, {72, 183, 132, 84},  {108, 147, 132, 0},
                              {147, 108, 132, 255}, {183, 72, 132, 171}, {219, 36, 132, 84},  {255, 0, 132, 0},
                              {0, 255, 132, 255},  {36, 219, 132, 171}, {72, 183, 132, 84},  {108, 147, 132, 0},
                              {147, 108, 132, 255}, {183, 72, 132, 171}, {219, 36, 132, 84},  {255, 0, 132, 0}}};
    EXPECT_EQ(Decoded(bits.bytes), expected);
}

// Mode 1, partition 13 (top two rows subset 0, bottom two subset 1), shared
// p-bits (1 for subset 0, so its zeros widen to 2): each half is its own
// endpoint pair, all indices 0 -> endpoint 0.
TEST(Bc7Decoder, Mode1PartitionSelectsEachPixelsSubset)
{
    Bits bits;
    bits.Put(1u << 1, 2).Put(13, 6);
    // red, green, blue of (subset 0: ends 0, 1), (subset 1: ends 0, 1).
    for (unsigned v : {63u, 0u, 0u, 0u}) bits.Put(v, 6);
    for (unsigned v : {0u, 0u, 63u, 0u}) bits.Put(v, 6);
    for (unsigned v : {0u, 0u, 0u, 0u}) bits.Put(v, 6);
    bits.Put(1, 1).Put(0, 1);
    while (bits.position < 128) bits.Put(0, 1);
    const Pixels decoded = Decoded(bits.bytes);
    for (int i = 0; i < 16; ++i) {
        const std::array<int, 4> expected = i < 8 ? std::array<int, 4>{255, 2, 2, 255} : std::array<int, 4>{0, 253, 0, 255};
        EXPECT_EQ(decoded[i], expected) << "pixel " << i;
    }
}

TEST(Bc7Decoder, ReservedModeIsTransparentBlack)
{
    std::array<uint8_t, 16> block;
    block.fill(0xA5);
    block[0] = 0;
    for (const auto& pixel : Decoded(block)) EXPECT_EQ(pixel, (std::array<int, 4>{0, 0, 0, 0}));
}

// 256 random blocks spread evenly over the eight modes and the reserved one
// decode as Pillow decodes them.
TEST(Bc7Decoder, AgreesWithPillowOnRandomBlocksOfEveryMode)
{
    MipbakeTempDir dir;
    constexpr uint32_t kSide = 64;
    std::mt19937 random(20261218);
    std::vector<uint8_t> blocks((kSide / 4) * (kSide / 4) * 16);
    for (size_t b = 0; b < blocks.size() / 16; ++b) {
        uint8_t* block = &blocks[16 * b];
        for (int i = 0; i < 16; ++i) block[i] = uint8_t(random());
        const int mode = int(b % 9);
        if (mode == 8) {
            block[0] = 0;
        } else {
            block[0] = uint8_t((block[0] << (mode + 1)) | (1u << mode));
        }
    }
    const bc7test::Rgba pillow = bc7test::DecodeWithPillow(dir.path(), blocks, kSide, kSide);
    const bc7test::Rgba ours = bc7test::Decode(blocks, kSide, kSide);
    ASSERT_EQ(pillow.size(), ours.size());
    size_t differing = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const size_t pixel = i / 4;
        const size_t block = (pixel / kSide / 4) * (kSide / 4) + (pixel % kSide) / 4;
        // Pillow gives the reserved mode opaque black; the format's
        // definition, and this decoder, transparent black (tested above).
        if (block % 9 == 8) continue;
        if (ours[i] != pillow[i] && differing++ < 10) {
            ADD_FAILURE() << "block " << block << " (mode " << block % 9 << "), pixel " << pixel << " channel " << i % 4 << ": ours "
                          << int(ours[i]) << ", Pillow's " << int(pillow[i]);
        }
    }
    EXPECT_EQ(differing, 0u);
}

}  // namespace
