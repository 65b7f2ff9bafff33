// The library's 8-bit block decoders agree with libsquish, an independent
// decoder: endpoints exactly, interpolated entries within 1 per channel
// (the two round interpolation differently).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/codec_images.h"
#include "texconv/BlockCodec.h"
#include "texconv/Codec.h"

#include <squish.h>

namespace {


constexpr int kBlocks = 4000;

uint32_t Next(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

uint64_t Load64(const uint8_t* bytes)
{
    uint64_t value;
    std::memcpy(&value, bytes, 8);
    return value;
}

uint16_t Load16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// Random bytes; the interpolated alpha halves at `alphaOffsets` get distinct
// endpoints (with equal endpoints this library repeats the endpoint for every
// index, while libsquish reads the indices), and with fourColour the colour
// half at `colourOffset` is put in the four-colour mode (libsquish always reads
// the colour half of a BC2 or BC3 block that way).
std::vector<uint8_t> RandomBlock(uint32_t& state, size_t size, std::vector<size_t> alphaOffsets,
                                 int colourOffset, bool fourColour)
{
    std::vector<uint8_t> block(size);
    for (auto& byte : block) byte = static_cast<uint8_t>(Next(state) >> 7);
    for (size_t offset : alphaOffsets) {
        if (block[offset] == block[offset + 1]) block[offset + 1] ^= 0x40;
    }
    if (colourOffset >= 0 && fourColour) {
        uint16_t c0 = Load16(&block[colourOffset]);
        uint16_t c1 = Load16(&block[colourOffset + 2]);
        if (c0 == c1) c1 ^= 1;
        if (c0 < c1) std::swap(c0, c1);
        block[colourOffset] = c0 & 0xFF;
        block[colourOffset + 1] = c0 >> 8;
        block[colourOffset + 2] = c1 & 0xFF;
        block[colourOffset + 3] = c1 >> 8;
    }
    return block;
}

// Whether pixel i of a BC1 colour block is an endpoint or transparent black,
// which both decoders must give exactly.
bool ColourIsExact(const uint8_t* colour, int i)
{
    const int index = (colour[4 + i / 4] >> (2 * (i % 4))) & 3;
    const bool fourColour = Load16(colour) > Load16(colour + 2);
    return index < 2 || (!fourColour && index == 3);
}

// Whether pixel i of an interpolated alpha block is an endpoint, 0 or 255.
bool AlphaIsExact(const uint8_t* alpha, int i)
{
    const int index = static_cast<int>((Load64(alpha) >> (16 + 3 * i)) & 7);
    const bool eightValues = alpha[0] > alpha[1];
    return index < 2 || (!eightValues && index >= 6);
}

void ExpectClose(int ours, int theirs, bool exact, const char* what, int block, int pixel)
{
    if (exact) {
        EXPECT_EQ(ours, theirs) << what << " block " << block << " pixel " << pixel;
    } else {
        EXPECT_LE(std::abs(ours - theirs), 1) << what << " block " << block << " pixel " << pixel;
    }
}

// libsquish's output is red, green, blue, alpha; ours blue, green, red, alpha.
void ExpectColoursAgree(const uint8_t* ours, const uint8_t* theirs, const uint8_t* colourHalf, int block)
{
    for (int i = 0; i < 16; ++i) {
        const bool exact = ColourIsExact(colourHalf, i);
        ExpectClose(ours[4 * i + 2], theirs[4 * i + 0], exact, "red", block, i);
        ExpectClose(ours[4 * i + 1], theirs[4 * i + 1], exact, "green", block, i);
        ExpectClose(ours[4 * i + 0], theirs[4 * i + 2], exact, "blue", block, i);
    }
}

class SquishAgreement : public ::testing::Test {
protected:
    void SetUp() override
    {
        codec.reset(texconv::CreateCodec(2));
        ASSERT_NE(codec, nullptr);
        blockCodec = dynamic_cast<texconv::BlockCodec*>(codec.get());
        ASSERT_NE(blockCodec, nullptr);
    }

    // Decodes an interpolated alpha block with libsquish: it has no BC4 or
    // BC5 decoder, so the block is read as the alpha half of a BC3 block.
    static void SquishAlpha(const uint8_t* alpha, uint8_t* values)
    {
        uint8_t bc3[16] = {};
        std::memcpy(bc3, alpha, 8);
        uint8_t rgba[64];
        squish::Decompress(rgba, bc3, squish::kDxt5);
        for (int i = 0; i < 16; ++i) values[i] = rgba[4 * i + 3];
    }

    std::unique_ptr<texconv::Codec> codec;
    texconv::BlockCodec* blockCodec = nullptr;
    uint32_t state = 0x1234567u;
};

TEST_F(SquishAgreement, BC1)
{
    for (int b = 0; b < kBlocks; ++b) {
        // Both palette modes, the three-colour one with transparent black.
        const auto block = RandomBlock(state, 8, {}, 0, false);
        uint8_t ours[64], theirs[64];
        blockCodec->DecodeColourU8(ours, block.data());
        squish::Decompress(theirs, block.data(), squish::kDxt1);
        ExpectColoursAgree(ours, theirs, block.data(), b);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(ours[4 * i + 3], theirs[4 * i + 3]) << "alpha " << b << " " << i;
    }
}

TEST_F(SquishAgreement, BC2)
{
    for (int b = 0; b < kBlocks; ++b) {
        const auto block = RandomBlock(state, 16, {}, 8, true);
        uint8_t ours[64], theirs[64];
        blockCodec->DecodeBC2U8(ours, block.data());
        squish::Decompress(theirs, block.data(), squish::kDxt3);
        ExpectColoursAgree(ours, theirs, block.data() + 8, b);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(ours[4 * i + 3], theirs[4 * i + 3]) << "alpha " << b << " " << i;
    }
}

TEST_F(SquishAgreement, BC3)
{
    for (int b = 0; b < kBlocks; ++b) {
        const auto block = RandomBlock(state, 16, {0}, 8, true);
        uint8_t ours[64], theirs[64];
        blockCodec->DecodeBC3U8(ours, block.data());
        squish::Decompress(theirs, block.data(), squish::kDxt5);
        ExpectColoursAgree(ours, theirs, block.data() + 8, b);
        for (int i = 0; i < 16; ++i) {
            ExpectClose(ours[4 * i + 3], theirs[4 * i + 3], AlphaIsExact(block.data(), i), "alpha", b, i);
        }
    }
}

TEST_F(SquishAgreement, BC4)
{
    for (int b = 0; b < kBlocks; ++b) {
        const auto block = RandomBlock(state, 8, {0}, -1, false);
        uint8_t ours[16], theirs[16];
        blockCodec->DecodeInterpAlphaU8(ours, block.data());
        SquishAlpha(block.data(), theirs);
        for (int i = 0; i < 16; ++i) ExpectClose(ours[i], theirs[i], AlphaIsExact(block.data(), i), "red", b, i);
    }
}

// Kind 13 (the BC5 layout) decoded through the public call: red from bytes
// 0-7, green from bytes 8-15.
TEST_F(SquishAgreement, BC5)
{
    const uint32_t width = 16, height = 16;
    std::vector<uint8_t> blocks;
    for (uint32_t b = 0; b < (width / 4) * (height / 4); ++b) {
        const auto block = RandomBlock(state, 16, {0, 8}, -1, false);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    std::vector<uint8_t> memory;
    ASSERT_EQ(codectest::DecompressBlocks(blocks, width, height, FormatBC5RG, FormatRGBA8, memory), ConvertOk);
    const codectest::Values decoded = codectest::FromMemory(memory, width, height, FormatRGBA8);
    for (uint32_t b = 0; b < (width / 4) * (height / 4); ++b) {
        const uint8_t* block = &blocks[16 * b];
        uint8_t red[16], green[16];
        SquishAlpha(block, red);
        SquishAlpha(block + 8, green);
        const uint32_t x0 = b % (width / 4) * 4, y0 = b / (width / 4) * 4;
        for (int i = 0; i < 16; ++i) {
            const auto& pixel = decoded[(y0 + i / 4) * width + x0 + i % 4];
            ExpectClose(static_cast<int>(pixel[0]), red[i], AlphaIsExact(block, i), "red", b, i);
            ExpectClose(static_cast<int>(pixel[1]), green[i], AlphaIsExact(block + 8, i), "green", b, i);
        }
    }
}


}  // namespace
