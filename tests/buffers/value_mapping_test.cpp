// Conversions between the value types as seen through the buffers: exact
// constants, rounding, no clamping, and the pixel order exchange.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "texconv/buffers/Rgba16Buffer.h"
#include "texconv/buffers/Rgba8Buffer.h"
#include "texconv/buffers/RgbaFloatBuffer.h"

using namespace texconv;

namespace {

// A 4x4 image whose pixel (0, 0) has the given four elements in memory order.
template <class Buffer, class Element>
struct OnePixel {
    explicit OnePixel(const Element (&elements)[4]) : memory(4 * 4 * sizeof(elements)), buffer(4, 4, 0, memory.data())
    {
        std::memcpy(memory.data(), elements, sizeof(elements));
    }
    std::vector<uint8_t> memory;
    Buffer buffer;
};

uint8_t ReadRedU8(PixelBuffer& buffer)
{
    uint8_t values[16];
    EXPECT_TRUE(buffer.ReadRedU8(0, 0, values));
    return values[0];
}

uint16_t ReadRedU16(PixelBuffer& buffer)
{
    uint16_t values[16];
    EXPECT_TRUE(buffer.ReadRedU16(0, 0, values));
    return values[0];
}

}  // namespace

TEST(ValueMapping, IntegerFullScaleIsExactlyOneAsFloat)
{
    OnePixel<Rgba8Buffer, uint8_t> bytes({0, 0, 255, 0});
    float f[16];
    double d[16];
    ASSERT_TRUE(bytes.buffer.ReadRedF32(0, 0, f));
    ASSERT_TRUE(bytes.buffer.ReadRedF64(0, 0, d));
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(d[0], 1.0 + 127.0 * std::ldexp(1.0, -31));
    EXPECT_EQ(d[0], 1.0000000591389835);

    OnePixel<Rgba16Buffer, uint16_t> words({65535, 0, 0, 0});
    ASSERT_TRUE(words.buffer.ReadRedF32(0, 0, f));
    ASSERT_TRUE(words.buffer.ReadRedF64(0, 0, d));
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(d[0], 1.0 - std::ldexp(1.0, -32));
    EXPECT_EQ(d[0], 0.9999999997671694);
}

TEST(ValueMapping, FloatToIntegerRoundsAndKeepsLowBits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        uint8_t byte;
        uint16_t word;
    };
    const Case cases[] = {
        {1.0f, 255, 65535}, {0.0f, 0, 0},       {0.998f, 254, 65404}, {0.999f, 255, 65469},
        {0.25f, 64, 16384}, {0.5f, 128, 32768}, {1.5f, 127, 32767},   {-0.01f, 254, 64882},
        {2.0f, 254, 65534}, {nan, 0, 0},        {inf, 0, 0},          {-inf, 0, 0},
    };
    for (const Case& c : cases) {
        OnePixel<RgbaFloatBuffer, float> pixel({c.value, 0.0f, 0.0f, 0.0f});
        EXPECT_EQ(ReadRedU8(pixel.buffer), c.byte) << c.value;
        EXPECT_EQ(ReadRedU16(pixel.buffer), c.word) << c.value;
    }
}

TEST(ValueMapping, WordToByteRoundsOnTheLowByteAndCaps)
{
    struct Case {
        uint16_t word;
        uint8_t byte;
    };
    const Case cases[] = {{0xFF80, 255}, {0xFFFF, 255}, {0x7F7F, 127}, {0x7F80, 128}, {0x0000, 0}, {0x0080, 1}};
    for (const Case& c : cases) {
        OnePixel<Rgba16Buffer, uint16_t> pixel({c.word, 0, 0, 0});
        EXPECT_EQ(ReadRedU8(pixel.buffer), c.byte) << std::hex << c.word;
    }
}

// Every value is put through a buffer of another type and back.
TEST(ValueMapping, RoundTrips)
{
    std::vector<uint8_t> memory(16 * 16 * 16);
    RgbaFloatBuffer floats(16, 16, 0, memory.data());
    Rgba16Buffer words(16, 16, 0, memory.data());

    // Bytes through float, through double and through 16 bits (b * 257).
    for (int start = 0; start < 256; start += 16) {
        uint8_t in[16], out[16];
        for (int i = 0; i < 16; ++i) in[i] = static_cast<uint8_t>(start + i);
        ASSERT_TRUE(floats.WriteGreenU8(0, 0, in));
        ASSERT_TRUE(floats.ReadGreenU8(0, 0, out));
        for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], in[i]) << "through float";

        double asDouble[16];
        OnePixel<Rgba8Buffer, uint8_t> source({0, 0, 0, 0});
        OnePixel<Rgba8Buffer, uint8_t> target({0, 0, 0, 0});
        ASSERT_TRUE(source.buffer.WriteBlueU8(0, 0, in));
        ASSERT_TRUE(source.buffer.ReadBlueF64(0, 0, asDouble));
        ASSERT_TRUE(target.buffer.WriteBlueF64(0, 0, asDouble));
        ASSERT_TRUE(target.buffer.ReadBlueU8(0, 0, out));
        for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], in[i]) << "through double";

        uint16_t wide[16];
        ASSERT_TRUE(words.WriteAlphaU8(0, 0, in));
        ASSERT_TRUE(words.ReadAlphaU16(0, 0, wide));
        ASSERT_TRUE(words.ReadAlphaU8(0, 0, out));
        for (int i = 0; i < 16; ++i) {
            const int b = in[i];
            EXPECT_EQ(wide[i], b * 257);
            // The reduction divides by 256: 128 to 254 come back one higher.
            EXPECT_EQ(out[i], b < 128 || b == 255 ? b : b + 1) << "through 16 bits, byte " << b;
        }
    }

    // 16-bit values through float and through double.
    for (uint32_t start = 0; start < 65536; start += 16) {
        uint16_t in[16], out[16];
        double asDouble[16];
        for (uint32_t i = 0; i < 16; ++i) in[i] = static_cast<uint16_t>(start + i);
        ASSERT_TRUE(floats.WriteRedU16(4, 4, in));
        ASSERT_TRUE(floats.ReadRedU16(4, 4, out));
        for (int i = 0; i < 16; ++i) ASSERT_EQ(out[i], in[i]) << "through float";
        ASSERT_TRUE(words.WriteBlueU16(8, 8, in));
        ASSERT_TRUE(words.ReadBlueF64(8, 8, asDouble));
        ASSERT_TRUE(words.WriteBlueF64(8, 8, asDouble));
        ASSERT_TRUE(words.ReadBlueU16(8, 8, out));
        for (int i = 0; i < 16; ++i) ASSERT_EQ(out[i], in[i]) << "through double";
    }
}

TEST(ValueMapping, PixelArraysExchangeRedAndBlueBetweenBytesAndWideTypes)
{
    const float c8 = static_cast<float>(std::ldexp(8421505.0, -31));
    OnePixel<Rgba8Buffer, uint8_t> bytes({10, 20, 30, 40});
    float f[64];
    ASSERT_TRUE(bytes.buffer.ReadPixelsF32(0, 0, f));
    EXPECT_EQ(f[0], static_cast<float>(30 * static_cast<double>(c8)));
    EXPECT_EQ(f[1], static_cast<float>(20 * static_cast<double>(c8)));
    EXPECT_EQ(f[2], static_cast<float>(10 * static_cast<double>(c8)));
    EXPECT_EQ(f[3], static_cast<float>(40 * static_cast<double>(c8)));

    uint8_t b[64];
    OnePixel<RgbaFloatBuffer, float> floats({1.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(floats.buffer.ReadPixelsU8(0, 0, b));
    EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{0, 0, 255, 255}));

    OnePixel<RgbaFloatBuffer, float> quarters({0.25f, 0.5f, 0.75f, 1.0f});
    ASSERT_TRUE(quarters.buffer.ReadPixelsU8(0, 0, b));
    EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{191, 128, 64, 255}));

    OnePixel<Rgba16Buffer, uint16_t> words({0x1234, 0x5680, 0x9ABC, 0xFFFF});
    ASSERT_TRUE(words.buffer.ReadPixelsU8(0, 0, b));
    EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{0x9B, 0x57, 0x12, 0xFF}));
    uint16_t w[64];
    ASSERT_TRUE(words.buffer.ReadPixelsU16(0, 0, w));
    EXPECT_EQ(std::vector<int>(w, w + 4), (std::vector<int>{0x1234, 0x5680, 0x9ABC, 0xFFFF}));

    // Writing wide pixels into bytes stores them blue first; the caller's
    // array keeps its order.
    double pixels[64] = {};
    pixels[0] = 1.0;  // red
    pixels[2] = 0.5;  // blue
    pixels[3] = 1.0;  // alpha
    ASSERT_TRUE(bytes.buffer.WritePixelsF64(0, 0, pixels));
    EXPECT_EQ(std::vector<int>(bytes.memory.begin(), bytes.memory.begin() + 4), (std::vector<int>{128, 0, 255, 255}));
    EXPECT_EQ(pixels[0], 1.0);
    EXPECT_EQ(pixels[2], 0.5);

    // Per-channel arrays are never reordered.
    uint8_t red[16];
    ASSERT_TRUE(words.buffer.ReadRedU8(0, 0, red));
    EXPECT_EQ(red[0], 0x12);
}

TEST(ValueMapping, FloatBufferKeepsOutOfRangeValuesBitForBit)
{
    std::vector<uint8_t> memory(4 * 4 * 16);
    RgbaFloatBuffer buffer(4, 4, 0, memory.data());
    float in[64], out[64];
    for (int i = 0; i < 64; ++i) in[i] = static_cast<float>(i) - 20.5f;
    in[5] = std::numeric_limits<float>::quiet_NaN();
    in[6] = -std::numeric_limits<float>::infinity();
    in[7] = 2.0f;
    ASSERT_TRUE(buffer.WritePixelsF32(0, 0, in));
    ASSERT_TRUE(buffer.ReadPixelsF32(0, 0, out));
    EXPECT_EQ(std::memcmp(in, out, sizeof(in)), 0);
    uint8_t alpha[16];
    ASSERT_TRUE(buffer.ReadAlphaU8(0, 0, alpha));
    EXPECT_EQ(alpha[1], 254);  // 2.0 * 255 + 0.5 truncated to 510, low byte
}
