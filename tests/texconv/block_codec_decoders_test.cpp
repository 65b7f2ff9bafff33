// Decoders and the explicit alpha encoder, checked against hand-worked
// words, palettes and float bit patterns.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "texconv/BlockCodec.h"

using namespace texconv;

namespace {

// Comparing bits makes an error in the last place fail, and tells 0.0 from -0.0, which compare
// equal as floats.
uint32_t BitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Lowest byte first: 0xF800 in two bytes is 00 F8.
void PutLE(uint8_t* p, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

struct ColourBlock {
    uint8_t bytes[8];
};

// indices[i] is the 2-bit palette index of pixel i.
ColourBlock MakeColourBlock(uint16_t colour0, uint16_t colour1, const std::vector<int>& indices)
{
    ColourBlock b;
    uint32_t packed = 0;
    // A list shorter than 16 repeats. Pixel 0 takes the lowest two bits, so 0, 1, 2, 3 gives 0xE4
    // for each row of four pixels.
    for (size_t i = 0; i < 16; ++i) packed |= uint32_t(indices[i % indices.size()] & 3) << (2 * i);
    PutLE(b.bytes, colour0, 2);
    PutLE(b.bytes + 2, colour1, 2);
    PutLE(b.bytes + 4, packed, 4);
    return b;
}

// indices[i] is the 3-bit palette index of pixel i.
std::array<uint8_t, 8> MakeAlphaBlock(uint8_t alpha0, uint8_t alpha1, const std::vector<int>& indices)
{
    // The endpoints fill the low 16 bits and the indices the other 48: pixel 0 starts at bit 16,
    // pixel 15 at bit 61.
    uint64_t value = uint64_t{alpha0} | uint64_t{alpha1} << 8;
    for (size_t i = 0; i < 16; ++i) value |= uint64_t(indices[i % indices.size()] & 7) << (16 + 3 * i);
    std::array<uint8_t, 8> block;
    PutLE(block.data(), value, 8);
    return block;
}

// Pixel i as one word. The bytes are blue, green, red, alpha, so the word reads 0xAARRGGBB and
// opaque red is 0xFFFF0000.
uint32_t WordAt(const uint8_t* pixels, int i)
{
    return uint32_t{pixels[4 * i]} | uint32_t{pixels[4 * i + 1]} << 8 | uint32_t{pixels[4 * i + 2]} << 16 |
           uint32_t{pixels[4 * i + 3]} << 24;
}

const std::vector<int> kIndices0123 = {0, 1, 2, 3};
const std::vector<int> kIndices0to7 = {0, 1, 2, 3, 4, 5, 6, 7};

// GoogleTest builds a new fixture for each test, so no codec is shared between tests.
class BlockCodecDecoders : public ::testing::Test {
protected:
    std::unique_ptr<BlockCodec> codec{static_cast<BlockCodec*>(CreateCodec(2))};
};

}  // namespace

TEST_F(BlockCodecDecoders, ColourU8FourColourPalette)
{
    // Colour 0 is the larger value, which selects four colours. Index 2 is two thirds red and one
    // third blue, 170 and 85, or 0xAA and 0x55; index 3 has the shares swapped.
    const ColourBlock block = MakeColourBlock(0xF800, 0x001F, kIndices0123);
    uint8_t pixels[64];
    codec->DecodeColourU8(pixels, block.bytes);
    for (int i = 0; i < 16; i += 4) {
        EXPECT_EQ(WordAt(pixels, i + 0), 0xFFFF0000u);
        EXPECT_EQ(WordAt(pixels, i + 1), 0xFF0000FFu);
        EXPECT_EQ(WordAt(pixels, i + 2), 0xFFAA0055u);
        EXPECT_EQ(WordAt(pixels, i + 3), 0xFF5500AAu);
    }
}

TEST_F(BlockCodecDecoders, ColourU8ThreeColourPaletteEndsInTransparentBlack)
{
    uint8_t pixels[64];
    // Colour 0 is now the smaller value. Index 2 is the midpoint, where 255 / 2 is cut to 127
    // (0x7F), and index 3 is zero in alpha as well as colour.
    const ColourBlock block = MakeColourBlock(0x001F, 0xF800, kIndices0123);
    codec->DecodeColourU8(pixels, block.bytes);
    EXPECT_EQ(WordAt(pixels, 0), 0xFF0000FFu);
    EXPECT_EQ(WordAt(pixels, 1), 0xFFFF0000u);
    EXPECT_EQ(WordAt(pixels, 2), 0xFF7F007Fu);
    EXPECT_EQ(WordAt(pixels, 3), 0x00000000u);

    // Equal colours select the three-colour palette too.
    const ColourBlock equal = MakeColourBlock(0x8410, 0x8410, kIndices0123);
    codec->DecodeColourU8(pixels, equal.bytes);
    // 0x8410 holds 16, 32 and 16 in 5, 6 and 5 bits. Repeating the top bits below gives 132, 130
    // and 132, or 0x84, 0x82 and 0x84.
    EXPECT_EQ(WordAt(pixels, 0), 0xFF848284u);
    EXPECT_EQ(WordAt(pixels, 2), 0xFF848284u);
    EXPECT_EQ(WordAt(pixels, 3), 0x00000000u);
}

TEST_F(BlockCodecDecoders, ColourU8IndicesAddressEveryPixel)
{
    // Pixel i takes index (i * 7 + 1) % 4: exercises all 32 index bits.
    std::vector<int> indices;
    // The indices run 1, 0, 3, 2 along a row, so a decoder that took the pixel's column as its
    // index would fail.
    for (int i = 0; i < 16; ++i) indices.push_back((i * 7 + 1) % 4);
    const ColourBlock block = MakeColourBlock(0xF800, 0x001F, indices);
    const uint32_t palette[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu};
    uint8_t pixels[64];
    codec->DecodeColourU8(pixels, block.bytes);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(WordAt(pixels, i), palette[indices[i]]) << i;
}

TEST_F(BlockCodecDecoders, ColourF32UsesTheExactConstants)
{
    struct Case {
        uint16_t colour0, colour1;
        uint32_t expected[4][4];  // palette entries, red, green, blue, alpha
    };
    // The two cases swap the same colours to reach both palettes. Red of 0x8410 is 132 / 255 and
    // of 0x113E is 16 / 255. In the second case index 2 is their midpoint, 74 / 255 (0x3e949495),
    // and index 3 is zero in all four channels.
    const Case cases[] = {
        {0x8410, 0x113E,
         {{0x3f048485, 0x3f028283, 0x3f048485, 0x3f800000},
          {0x3d808081, 0x3e109091, 0x3f77f7f9, 0x3f800000},
          {0x3ebb6612, 0x3ec61b72, 0x3f2b0057, 0x3f800000},
          {0x3e5b8632, 0x3e8731dd, 0x3f517c28, 0x3f800000}}},
        {0x113E, 0x8410,
         {{0x3d808081, 0x3e109091, 0x3f77f7f9, 0x3f800000},
          {0x3f048485, 0x3f028283, 0x3f048485, 0x3f800000},
          {0x3e949495, 0x3ea6a6a7, 0x3f3e3e3f, 0x3f800000},
          {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        const ColourBlock block = MakeColourBlock(c.colour0, c.colour1, kIndices0123);
        float pixels[64];
        codec->DecodeColourF32(pixels, block.bytes);
        for (int i = 0; i < 16; ++i) {
            for (int ch = 0; ch < 4; ++ch) {
                // Float pixels are in red, green, blue, alpha order, unlike the bytes of the U8
                // decoders.
                EXPECT_EQ(BitsOf(pixels[4 * i + ch]), c.expected[i % 4][ch])
                    << std::hex << c.colour0 << " pixel " << i << " channel " << ch;
            }
        }
    }
}

TEST_F(BlockCodecDecoders, InterpAlphaU8Palettes)
{
    struct Case {
        uint8_t alpha0, alpha1;
        uint8_t palette[8];
    };
    // With alpha0 larger, six values lie between the endpoints, rounded to nearest: for 200 and
    // 100, index 2 is (6 * 200 + 100) / 7 = 185.7, so 186. With alpha0 smaller there are four, in
    // fifths, and indices 6 and 7 are 0 and 255: for 100 and 200, index 2 is (4 * 100 + 200) / 5 =
    // 120.
    const Case cases[] = {
        {255, 0, {255, 0, 219, 182, 146, 109, 73, 36}},
        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
        {200, 100, {200, 100, 186, 171, 157, 143, 129, 114}},
        {100, 200, {100, 200, 120, 140, 160, 180, 0, 255}},
        {77, 77, {77, 77, 77, 77, 77, 77, 77, 77}},  // equal endpoints ignore the indices
    };
    for (const Case& c : cases) {
        const auto block = MakeAlphaBlock(c.alpha0, c.alpha1, kIndices0to7);
        uint8_t values[16];
        codec->DecodeInterpAlphaU8(values, block.data());
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(values[i], c.palette[i % 8]) << int(c.alpha0) << "," << int(c.alpha1) << " pixel " << i;
        }
    }
}

TEST_F(BlockCodecDecoders, InterpAlphaF32Palettes)
{
    struct Case {
        uint8_t alpha0, alpha1;
        uint32_t palette[8];
    };
    // The value for 200, 0x3f48c8ca, is one step above the float nearest to 200 / 255; it comes
    // from multiplying by 1/255 rounded to single precision. The equal pairs show that indices 6
    // and 7 do not give 0 and 1 there: index 7 of 0, 0 stays 0, and index 6 of 255, 255 stays 1.
    const Case cases[] = {
        {200, 100, {0x3f48c8ca, 0x3ec8c8ca, 0x3f3a714e, 0x3f2c19d2, 0x3f1dc256, 0x3f0f6ada, 0x3f01135e, 0x3ee577c3}},
        {100, 200, {0x3ec8c8ca, 0x3f48c8ca, 0x3ef0f0f3, 0x3f0c8c8e, 0x3f20a0a2, 0x3f34b4b6, 0, 0x3f800000}},
        {0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {255, 255, {0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000}},
    };
    for (const Case& c : cases) {
        const auto block = MakeAlphaBlock(c.alpha0, c.alpha1, kIndices0to7);
        float values[16];
        codec->DecodeInterpAlphaF32(values, block.data());
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(BitsOf(values[i]), c.palette[i % 8]) << int(c.alpha0) << "," << int(c.alpha1) << " pixel " << i;
        }
    }
}

TEST_F(BlockCodecDecoders, ExplicitAlphaNibblesLowFirst)
{
    // Pixel i holds nibble (15 - i).
    uint8_t block[8];
    // The low half of byte i belongs to pixel 2 * i, the high half to the pixel after it. Byte 0
    // is 0xEF and byte 7 is 0x01.
    for (int i = 0; i < 8; ++i) block[i] = static_cast<uint8_t>((15 - 2 * i) | (14 - 2 * i) << 4);
    uint8_t bytes[16];
    float floats[16];
    codec->DecodeExplicitAlphaU8(bytes, block);
    codec->DecodeExplicitAlphaF32(floats, block);
    for (int i = 0; i < 16; ++i) {
        // Multiplying by 17 repeats the nibble in both halves of the byte, so 15 becomes 255.
        EXPECT_EQ(bytes[i], 17 * (15 - i)) << i;
    }
    EXPECT_EQ(bytes[7], 136);  // nibble 8
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(BitsOf(floats[14]), 0x3d888889u);  // 0.06666667
    EXPECT_EQ(floats[15], 0.0f);
}

TEST_F(BlockCodecDecoders, ExplicitAlphaEncoding)
{
    struct Case {
        uint8_t byte;
        int nibble;
    };
    // The pairs sit on both sides of the rounding limits between multiples of 17: 8 / 17 is 0.47
    // and gives 0, 9 / 17 is 0.53 and gives 1.
    const Case bytes[] = {{0, 0},     {8, 0},     {9, 1},     {25, 1},    {26, 2},   {127, 7},
                          {128, 8},   {136, 8},   {246, 14},  {247, 15},  {255, 15}, {42, 2}};
    for (const Case& c : bytes) {
        uint8_t values[16];
        std::memset(values, c.byte, sizeof values);
        // One pixel that differs shows whether values land in the right place: pixel 5 is the high
        // half of byte 2.
        values[5] = 0;
        uint8_t block[8];
        // No case expects nibble 12 (0xC), so a nibble the encoder leaves unwritten fails the
        // check.
        std::memset(block, 0xCC, sizeof block);
        EXPECT_EQ(codec->EncodeExplicitAlphaU8(values, block), 0);
        for (int i = 0; i < 16; ++i) {
            const int nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
            EXPECT_EQ(nibble, i == 5 ? 0 : c.nibble) << int(c.byte) << " pixel " << i;
        }
    }

    struct FloatCase {
        float value;
        int nibble;
    };
    // Values are scaled to 255, a half is added and the fraction cut, then only the low 8 bits
    // count. So 0.5 gives 128 and nibble 8, 1.5 gives 383, and -0.01 gives -2.55 + 0.5 = -2.05,
    // cut to -2. Out-of-range input is thus not clamped, and NaN gives 0.
    const FloatCase floats[] = {{1.0f, 15}, {0.5f, 8}, {0.0f, 0}, {1.5f, 7},  // 383 wraps to 127
                                {-0.01f, 15} /* -2 wraps to 254 */, {NAN, 0}};
    for (const FloatCase& c : floats) {
        float values[16];
        for (float& v : values) v = c.value;
        uint8_t block[8];
        std::memset(block, 0xCC, sizeof block);
        EXPECT_EQ(codec->EncodeExplicitAlphaF32(values, block), 0);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ((block[i / 2] >> (4 * (i % 2))) & 0xF, c.nibble) << c.value << " pixel " << i;
        }
    }
}

TEST_F(BlockCodecDecoders, ExplicitAlphaRoundTripsEveryNibble)
{
    uint8_t values[16];
    // Multiples of 17 are the values a nibble can hold exactly, so the round trip must return the
    // same bytes.
    for (int i = 0; i < 16; ++i) values[i] = static_cast<uint8_t>(17 * i);
    uint8_t block[8];
    codec->EncodeExplicitAlphaU8(values, block);
    uint8_t decoded[16];
    codec->DecodeExplicitAlphaU8(decoded, block);
    EXPECT_EQ(std::memcmp(values, decoded, 16), 0);
}

TEST_F(BlockCodecDecoders, BC3AndBC2TakeAlphaFromTheAlphaHalf)
{
    // Colour half: three-colour palette, pixel i uses index i % 4, so pixels
    // 3, 7, 11 and 15 hit the transparent-black entry.
    const ColourBlock colour = MakeColourBlock(0x001F, 0xF800, kIndices0123);
    const auto interp = MakeAlphaBlock(200, 100, kIndices0to7);
    const uint8_t interpPalette[8] = {200, 100, 186, 171, 157, 143, 129, 114};

    uint8_t bc3[16];
    // In both formats the alpha half is the first eight bytes and the colour half the last eight.
    std::memcpy(bc3, interp.data(), 8);
    std::memcpy(bc3 + 8, colour.bytes, 8);
    uint8_t pixels[64];
    codec->DecodeBC3U8(pixels, bc3);
    // The three-colour palette without its alpha, since alpha must come from the other half. Pixel
    // 3 has colour 0 but alpha 171, so its word is 0xAB000000.
    const uint32_t rgb[4] = {0x0000FF, 0xFF0000, 0x7F007F, 0x000000};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(WordAt(pixels, i), uint32_t{interpPalette[i % 8]} << 24 | rgb[i % 4]) << i;
    }
    float floats[64];
    codec->DecodeBC3F32(floats, bc3);
    float alpha[16];
    codec->DecodeInterpAlphaF32(alpha, interp.data());
    for (int i = 0; i < 16; ++i) {
        // Both sides use the same alpha block, so the standalone decoder, checked above against
        // fixed bits, serves as the reference.
        EXPECT_EQ(floats[4 * i + 3], alpha[i]) << i;
        if (i % 4 == 3) {
            EXPECT_EQ(floats[4 * i], 0.0f) << i;
        }
    }

    uint8_t bc2[16];
    // Even pixels get nibbles rising from 0 and odd pixels nibbles falling from 15. Byte 3 is
    // 0xC3, so pixel 6 has 3 and pixel 7 has 12.
    for (int i = 0; i < 8; ++i) bc2[i] = static_cast<uint8_t>(i | (15 - i) << 4);
    std::memcpy(bc2 + 8, colour.bytes, 8);
    codec->DecodeBC2U8(pixels, bc2);
    codec->DecodeBC2F32(floats, bc2);
    float colourOnly[64];
    codec->DecodeColourF32(colourOnly, colour.bytes);
    for (int i = 0; i < 16; ++i) {
        const uint32_t nibble = i % 2 == 0 ? i / 2 : 15 - i / 2;
        EXPECT_EQ(WordAt(pixels, i), (17 * nibble) << 24 | rgb[i % 4]) << i;
        // The factor is 1/255 rounded to single precision. The product is formed in double and
        // narrowed once; multiplying in float could differ in the last bit, and the comparison is
        // exact.
        EXPECT_EQ(floats[4 * i + 3], static_cast<float>(17 * nibble * double{0.003921568859368563})) << i;
        // Only three floats are compared, since the colour decoder's own alpha, 0 at index 3, is
        // replaced by the explicit one.
        EXPECT_EQ(std::memcmp(floats + 4 * i, colourOnly + 4 * i, 3 * sizeof(float)), 0) << i;
    }
}
