// Colour order, index choice and the index word of a BC1 colour block.
#include <gtest/gtest.h>

#include <cstring>

#include "texconv/bc1to5/blockcomp/ColourEndpoints565.h"
#include "texconv/bc1to5/blockcomp/ColourIndexEncoder.h"

namespace texconv {
namespace {

// Arguments are field values, not bytes, and are not masked, so red and blue must stay within
// 0..31 and green within 0..63. Colour565(16, 32, 16) is 0x8410.
uint16_t Colour565(int red5, int green6, int blue5) { return uint16_t(red5 << 11 | green6 << 5 | blue5); }

// Stores each colour low byte first, as BC1 lays it out, whatever the byte order of the host.
void SetColours(uint8_t* block, uint16_t colour0, uint16_t colour1)
{
    block[0] = uint8_t(colour0);
    block[1] = uint8_t(colour0 >> 8);
    block[2] = uint8_t(colour1);
    block[3] = uint8_t(colour1 >> 8);
}

uint16_t ColourAt(const uint8_t* block, int i) { return uint16_t(block[2 * i] | block[2 * i + 1] << 8); }

// The index word fills bytes 4 to 7, low byte first, with two bits per pixel starting from the
// lowest bits.
int IndexOf(const uint8_t* block, int pixel)
{
    const uint32_t word = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 |
                          uint32_t(block[7]) << 24;
    return (word >> (2 * pixel)) & 3;
}

// 16 pixels of one grey level g (channel 0, 1, 2 = g).
void FillGrey(uint8_t* pixels, const uint8_t* levels)
{
    for (int i = 0; i < 16; ++i) {
        pixels[4 * i] = pixels[4 * i + 1] = pixels[4 * i + 2] = levels[i];
        pixels[4 * i + 3] = 255;
    }
}

TEST(EncodeColourIndices8, FourColoursSwapsAnAscendingPairAndIndexesTheSwappedOrder)
{
    uint8_t pixels[64];
    uint8_t levels[16];
    for (int i = 0; i < 16; ++i) {
        levels[i] = i < 8 ? 0 : 255;
    }
    FillGrey(pixels, levels);
    uint8_t block[8];
    SetColours(block, 0x0000, 0xFFFF);
    EXPECT_EQ(EncodeColourIndices8(pixels, block, 4), 0.0f);
    // Four-colour order needs colour 0 above colour 1, so white moves to the front. The eight
    // black pixels then take index 1, which fills two bytes with 0x55, and the white ones index 0.
    const uint8_t expected[8] = {0xFF, 0xFF, 0x00, 0x00, 0x55, 0x55, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(block, expected, 8), 0);
}

TEST(EncodeColourIndices8, ThreeColoursOrdersAscendingAndNeverUsesIndexThree)
{
    uint8_t pixels[64];
    uint8_t levels[16];
    for (int i = 0; i < 16; ++i) {
        levels[i] = uint8_t(i * 17);  // 0..255, including values nearest no entry
    }
    FillGrey(pixels, levels);
    uint8_t block[8];
    // Passed in descending order, which BC1 reads as four colours, so the encoder has to swap the
    // pair.
    SetColours(block, 0xFFFF, 0x0000);
    EncodeColourIndices8(pixels, block, 3);
    EXPECT_EQ(ColourAt(block, 0), 0x0000);
    EXPECT_EQ(ColourAt(block, 1), 0xFFFF);
    for (int i = 0; i < 16; ++i) {
        // In three-colour order BC1 decodes index 3 as transparent black, which would punch holes
        // in an opaque block.
        EXPECT_NE(IndexOf(block, i), 3) << i;
    }
    EXPECT_EQ(IndexOf(block, 0), 0);
    EXPECT_EQ(IndexOf(block, 8), 2);  // 136 is nearest the midpoint 127
    EXPECT_EQ(IndexOf(block, 15), 1);
}

TEST(EncodeColourIndices8, EqualColoursStayAndTakeIndexZero)
{
    uint8_t pixels[64];
    uint8_t levels[16];
    for (int i = 0; i < 16; ++i) {
        levels[i] = uint8_t(i * 16);
    }
    FillGrey(pixels, levels);
    const uint16_t grey = Colour565(16, 32, 16);
    // Equal colours read as three-colour order in BC1 whichever size was asked for, so index 3
    // would be transparent. Index 0 must be used even though the pixels range from 0 to 240.
    for (int size : {3, 4}) {
        uint8_t block[8];
        SetColours(block, grey, grey);
        EncodeColourIndices8(pixels, block, size);
        EXPECT_EQ(ColourAt(block, 0), grey);
        EXPECT_EQ(ColourAt(block, 1), grey);
        for (int i = 4; i < 8; ++i) {
            EXPECT_EQ(block[i], 0) << size;
        }
    }
}

TEST(EncodeColourIndices8, IndexWordPlacesPixelZeroLowAndPixelFifteenHigh)
{
    uint8_t pixels[64];
    uint8_t levels[16];
    for (int i = 0; i < 16; ++i) {
        levels[i] = 0;
    }
    levels[0] = 255;
    levels[15] = 170;
    FillGrey(pixels, levels);
    uint8_t block[8];
    SetColours(block, 0xFFFF, 0x0000);
    EncodeColourIndices8(pixels, block, 4);
    // White is index 0, black index 1, 170 the first interpolated entry (index 2).
    EXPECT_EQ(block[4], 0x54);
    EXPECT_EQ(block[5], 0x55);
    EXPECT_EQ(block[6], 0x55);
    // Pixel 15 holds the top two bits, so the byte is 10 01 01 01 in binary. In byte 4 pixel 0
    // holds the lowest two, giving 01 01 01 00, or 0x54.
    EXPECT_EQ(block[7], 0x95);
}

TEST(AssignPaletteIndices, TiesGoToTheEarlierEntryInLineOrder)
{
    // One channel with entries 0, 10, 20, 30; the others agree everywhere.
    ChannelPalette palettes[3] = {BuildChannelPalette(0, 30, 4), BuildChannelPalette(0, 0, 4),
                                  BuildChannelPalette(0, 0, 4)};
    // The builder already gives these, as 31 / 3 and 61 / 3 floor to 10 and 20; setting them keeps
    // the ties independent of its rounding.
    palettes[0].entry[1] = 10;
    palettes[0].entry[2] = 20;
    const float pixels[4][4] = {{5, 0, 0, 0}, {15, 0, 0, 0}, {25, 0, 0, 0}, {30, 0, 0, 0}};
    uint8_t indices[4];
    // The values 5, 15 and 25 lie halfway between two entries and cost 25 each, while 30 is exact,
    // which makes 75.
    EXPECT_EQ(AssignPaletteIndices(pixels, palettes, 4, 4, false, indices), 75.0f);
    // Line order 0, 1, 2, 3 maps to BC1 indices 0, 2, 3, 1.
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 2);
    EXPECT_EQ(indices[2], 3);
    EXPECT_EQ(indices[3], 1);
}

TEST(EncodeColourIndices32F, UsesThePixelsAsGivenWithoutClamping)
{
    float pixels[64];
    for (int i = 0; i < 16; ++i) {
        // Both levels lie outside 0..255, so clamping them first would make the error zero and
        // hide the difference.
        const float v = i % 2 ? 400.0f : -50.0f;
        pixels[4 * i] = pixels[4 * i + 1] = pixels[4 * i + 2] = v;
        pixels[4 * i + 3] = 255.0f;
    }
    uint8_t block[8];
    SetColours(block, 0xFFFF, 0x0000);
    const float error = EncodeColourIndices32F(pixels, block, 4);
    EXPECT_EQ(block[4], 0x11);  // even pixels black (1), odd white (0)
    // Black misses -50 by 50 and white misses 400 by 145, over eight pixels and three channels
    // each: 60000 + 504600. Alpha adds nothing.
    EXPECT_EQ(error, 8 * 3 * (50.0f * 50.0f) + 8 * 3 * (145.0f * 145.0f));
}

}  // namespace
}  // namespace texconv
