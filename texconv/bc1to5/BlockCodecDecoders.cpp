// BlockCodec decoders: BC1 colour blocks, explicit and interpolated alpha
// blocks, and the BC2 and BC3 blocks built from them.
#include <cstring>

#include "texconv/BlockCodec.h"

namespace texconv {
namespace {

float FloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The floats nearest 1/255, 1/3, 1/7 and 1/5.
const float kOneOver255 = FloatFromBits(0x3B808081);
const float kOneThird = FloatFromBits(0x3EAAAAAB);
const float kOneSeventh = FloatFromBits(0x3E124925);
const float kOneFifth = FloatFromBits(0x3E4CCCCD);

// A byte scaled to full scale 1.0. The product of a byte and a float is
// exact in double precision, so one float multiply gives the same rounded
// result. It is written as a float multiply on purpose: GCC 12 at -O3 can
// vectorise a double product, its rounding to float and the widening back
// into one double value and so drop the rounding.
float ScaleByte(uint32_t value) { return static_cast<float>(value) * kOneOver255; }

uint32_t ReadLE16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t ReadLE32(const uint8_t* p) { return ReadLE16(p) | ReadLE16(p + 2) << 16; }
uint64_t ReadLE64(const uint8_t* p) { return uint64_t{ReadLE32(p)} | uint64_t{ReadLE32(p + 4)} << 32; }

// The two colours of a BC1 block expanded to 8 bits per channel, red first.
struct ColourEndpoints {
    uint32_t c0[3];
    uint32_t c1[3];
    bool fourColour;
};

void Expand565(uint32_t colour, uint32_t rgb[3])
{
    const uint32_t r = (colour >> 11) & 0x1F;
    const uint32_t g = (colour >> 5) & 0x3F;
    const uint32_t b = colour & 0x1F;
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}

ColourEndpoints ReadEndpoints(const uint8_t* block)
{
    ColourEndpoints e;
    const uint32_t colour0 = ReadLE16(block);
    const uint32_t colour1 = ReadLE16(block + 2);
    Expand565(colour0, e.c0);
    Expand565(colour1, e.c1);
    e.fourColour = colour0 > colour1;
    return e;
}

// Pixel i is the palette entry of its 2-bit index.
template <class T>
void PickColours(const T palette[4][4], const uint8_t* block, T* pixels)
{
    const uint32_t indices = ReadLE32(block + 4);
    for (int i = 0; i < 16; ++i) {
        std::memcpy(pixels + 4 * i, palette[(indices >> (2 * i)) & 3], sizeof(palette[0]));
    }
}

// Palette of an interpolated alpha block in 8-bit values.
void InterpAlphaPaletteU8(uint32_t a0, uint32_t a1, uint8_t palette[8])
{
    palette[0] = static_cast<uint8_t>(a0);
    palette[1] = static_cast<uint8_t>(a1);
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; ++i) {
            palette[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1 + 3) / 7);
        }
    } else {
        for (uint32_t i = 1; i < 5; ++i) {
            palette[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1 + 2) / 5);
        }
        palette[6] = 0;
        palette[7] = 255;
    }
}

void InterpAlphaPaletteF32(uint32_t a0, uint32_t a1, float palette[8])
{
    const float f0 = ScaleByte(a0);
    const float f1 = ScaleByte(a1);
    palette[0] = f0;
    palette[1] = f1;
    if (f0 > f1) {
        for (int i = 1; i < 7; ++i) {
            palette[i + 1] = static_cast<float>(((7 - i) * double{f0} + i * double{f1}) * kOneSeventh);
        }
    } else {
        for (int i = 1; i < 5; ++i) {
            palette[i + 1] = static_cast<float>(((5 - i) * double{f0} + i * double{f1}) * kOneFifth);
        }
        palette[6] = 0.0f;
        palette[7] = 1.0f;
    }
}

// Output i is palette entry i of the 3-bit indices, or the first entry for
// all sixteen when both endpoints are equal (the indices are then not read).
template <class T>
void PickInterpAlpha(const T palette[8], const uint8_t* block, T* values)
{
    if (palette[0] == palette[1]) {
        for (int i = 0; i < 16; ++i) values[i] = palette[0];
        return;
    }
    const uint64_t indices = ReadLE64(block) >> 16;
    for (int i = 0; i < 16; ++i) {
        values[i] = palette[(indices >> (3 * i)) & 7];
    }
}

// Nibble i of an explicit alpha block.
uint32_t ExplicitAlphaNibble(const uint8_t* block, int i)
{
    return (block[i / 2] >> (4 * (i % 2))) & 0xF;
}

// Stores 16 alpha values as the last value of each pixel (in both pixel orders).
template <class T>
void ScatterAlpha(const T alpha[16], T* pixels)
{
    for (int i = 0; i < 16; ++i) pixels[4 * i + 3] = alpha[i];
}

}  // namespace

void BlockCodec::DecodeInterpAlphaF32(float* values, const uint8_t* block)
{
    float palette[8];
    InterpAlphaPaletteF32(block[0], block[1], palette);
    PickInterpAlpha(palette, block, values);
}

void BlockCodec::DecodeInterpAlphaU8(uint8_t* values, const uint8_t* block)
{
    uint8_t palette[8];
    InterpAlphaPaletteU8(block[0], block[1], palette);
    PickInterpAlpha(palette, block, values);
}

void BlockCodec::DecodeExplicitAlphaF32(float* values, const uint8_t* block)
{
    for (int i = 0; i < 16; ++i) {
        values[i] = static_cast<float>(17 * ExplicitAlphaNibble(block, i) * double{kOneOver255});
    }
}

void BlockCodec::DecodeExplicitAlphaU8(uint8_t* values, const uint8_t* block)
{
    for (int i = 0; i < 16; ++i) {
        values[i] = static_cast<uint8_t>(17 * ExplicitAlphaNibble(block, i));
    }
}

void BlockCodec::DecodeColourF32(float* pixels, const uint8_t* block)
{
    const ColourEndpoints e = ReadEndpoints(block);
    float palette[4][4];
    for (int c = 0; c < 3; ++c) {
        const double c0 = ScaleByte(e.c0[c]);
        const double c1 = ScaleByte(e.c1[c]);
        palette[0][c] = static_cast<float>(c0);
        palette[1][c] = static_cast<float>(c1);
        if (e.fourColour) {
            palette[2][c] = static_cast<float>((2.0 * c0 + c1) * kOneThird);
            palette[3][c] = static_cast<float>((c0 + 2.0 * c1) * kOneThird);
        } else {
            palette[2][c] = static_cast<float>((c0 + c1) * 0.5);
            palette[3][c] = 0.0f;
        }
    }
    palette[0][3] = palette[1][3] = palette[2][3] = 1.0f;
    palette[3][3] = e.fourColour ? 1.0f : 0.0f;

    PickColours(palette, block, pixels);
}

void BlockCodec::DecodeColourU8(uint8_t* pixels, const uint8_t* block)
{
    const ColourEndpoints e = ReadEndpoints(block);
    // Entries in byte pixel order: blue, green, red, alpha.
    uint8_t palette[4][4];
    for (int c = 0; c < 3; ++c) {
        const uint32_t c0 = e.c0[c];
        const uint32_t c1 = e.c1[c];
        const int byte = 2 - c;
        palette[0][byte] = static_cast<uint8_t>(c0);
        palette[1][byte] = static_cast<uint8_t>(c1);
        if (e.fourColour) {
            palette[2][byte] = static_cast<uint8_t>((2 * c0 + c1 + 1) / 3);
            palette[3][byte] = static_cast<uint8_t>((c0 + 2 * c1 + 1) / 3);
        } else {
            palette[2][byte] = static_cast<uint8_t>((c0 + c1) / 2);
            palette[3][byte] = 0;
        }
    }
    palette[0][3] = palette[1][3] = palette[2][3] = 255;
    palette[3][3] = e.fourColour ? 255 : 0;

    PickColours(palette, block, pixels);
}

void BlockCodec::DecodeBC3F32(float* pixels, const uint8_t* block)
{
    float alpha[16];
    BlockCodec::DecodeInterpAlphaF32(alpha, block);
    BlockCodec::DecodeColourF32(pixels, block + 8);
    ScatterAlpha(alpha, pixels);
}

void BlockCodec::DecodeBC3U8(uint8_t* pixels, const uint8_t* block)
{
    uint8_t alpha[16];
    BlockCodec::DecodeInterpAlphaU8(alpha, block);
    BlockCodec::DecodeColourU8(pixels, block + 8);
    ScatterAlpha(alpha, pixels);
}

void BlockCodec::DecodeBC2F32(float* pixels, const uint8_t* block)
{
    float alpha[16];
    BlockCodec::DecodeExplicitAlphaF32(alpha, block);
    BlockCodec::DecodeColourF32(pixels, block + 8);
    ScatterAlpha(alpha, pixels);
}

void BlockCodec::DecodeBC2U8(uint8_t* pixels, const uint8_t* block)
{
    uint8_t alpha[16];
    BlockCodec::DecodeExplicitAlphaU8(alpha, block);
    BlockCodec::DecodeColourU8(pixels, block + 8);
    ScatterAlpha(alpha, pixels);
}

}  // namespace texconv
