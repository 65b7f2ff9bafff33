// The native operations of the three uncompressed buffers: layout, channel
// positions, edge replication on reads and clipping on writes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/BufferTestSupport.h"
#include "texconv/buffers/Rgba16Buffer.h"
#include "texconv/buffers/Rgba8Buffer.h"
#include "texconv/buffers/RgbaFloatBuffer.h"

using namespace texconv;
using buffertest::GuardedImage;

namespace {

enum Channel { Red, Green, Blue, Alpha };

struct Bytes {
    using Buffer = Rgba8Buffer;
    using Element = uint8_t;
    static constexpr int32_t kStorageKind = 1;
    static constexpr int kPosition[4] = {2, 1, 0, 3};  // memory element of red, green, blue, alpha
    static Element Value(uint32_t n) { return static_cast<uint8_t>(n); }
    static bool ReadPixels(PixelBuffer& b, uint32_t x, uint32_t y, Element* p) { return b.ReadPixelsU8(x, y, p); }
    static bool WritePixels(PixelBuffer& b, uint32_t x, uint32_t y, const Element* p)
    {
        return b.WritePixelsU8(x, y, p);
    }
    static bool ReadChannel(PixelBuffer& b, int c, uint32_t x, uint32_t y, Element* v)
    {
        return c == Red     ? b.ReadRedU8(x, y, v)
               : c == Green ? b.ReadGreenU8(x, y, v)
               : c == Blue  ? b.ReadBlueU8(x, y, v)
                            : b.ReadAlphaU8(x, y, v);
    }
    static bool WriteChannel(PixelBuffer& b, int c, uint32_t x, uint32_t y, const Element* v)
    {
        return c == Red     ? b.WriteRedU8(x, y, v)
               : c == Green ? b.WriteGreenU8(x, y, v)
               : c == Blue  ? b.WriteBlueU8(x, y, v)
                            : b.WriteAlphaU8(x, y, v);
    }
};

struct Words {
    using Buffer = Rgba16Buffer;
    using Element = uint16_t;
    static constexpr int32_t kStorageKind = 1;
    static constexpr int kPosition[4] = {0, 1, 2, 3};
    static Element Value(uint32_t n) { return static_cast<uint16_t>(n * 257 + 3); }
    static bool ReadPixels(PixelBuffer& b, uint32_t x, uint32_t y, Element* p) { return b.ReadPixelsU16(x, y, p); }
    static bool WritePixels(PixelBuffer& b, uint32_t x, uint32_t y, const Element* p)
    {
        return b.WritePixelsU16(x, y, p);
    }
    static bool ReadChannel(PixelBuffer& b, int c, uint32_t x, uint32_t y, Element* v)
    {
        return c == Red     ? b.ReadRedU16(x, y, v)
               : c == Green ? b.ReadGreenU16(x, y, v)
               : c == Blue  ? b.ReadBlueU16(x, y, v)
                            : b.ReadAlphaU16(x, y, v);
    }
    static bool WriteChannel(PixelBuffer& b, int c, uint32_t x, uint32_t y, const Element* v)
    {
        return c == Red     ? b.WriteRedU16(x, y, v)
               : c == Green ? b.WriteGreenU16(x, y, v)
               : c == Blue  ? b.WriteBlueU16(x, y, v)
                            : b.WriteAlphaU16(x, y, v);
    }
};

struct Floats {
    using Buffer = RgbaFloatBuffer;
    using Element = float;
    static constexpr int32_t kStorageKind = 3;
    static constexpr int kPosition[4] = {0, 1, 2, 3};
    static Element Value(uint32_t n) { return static_cast<float>(n) / 128.0f - 0.25f; }
    static bool ReadPixels(PixelBuffer& b, uint32_t x, uint32_t y, Element* p) { return b.ReadPixelsF32(x, y, p); }
    static bool WritePixels(PixelBuffer& b, uint32_t x, uint32_t y, const Element* p)
    {
        return b.WritePixelsF32(x, y, p);
    }
    static bool ReadChannel(PixelBuffer& b, int c, uint32_t x, uint32_t y, Element* v)
    {
        return c == Red     ? b.ReadRedF32(x, y, v)
               : c == Green ? b.ReadGreenF32(x, y, v)
               : c == Blue  ? b.ReadBlueF32(x, y, v)
                            : b.ReadAlphaF32(x, y, v);
    }
    static bool WriteChannel(PixelBuffer& b, int c, uint32_t x, uint32_t y, const Element* v)
    {
        return c == Red     ? b.WriteRedF32(x, y, v)
               : c == Green ? b.WriteGreenF32(x, y, v)
               : c == Blue  ? b.WriteBlueF32(x, y, v)
                            : b.WriteAlphaF32(x, y, v);
    }
};

// With n valid columns (rows), the valid column (row) each of the four entries shows.
constexpr int kShown[5][4] = {{}, {0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 2, 0}, {0, 1, 2, 3}};

template <class T>
class UncompressedBuffer : public ::testing::Test {
protected:
    using Element = typename T::Element;
    static constexpr uint32_t kPixelBytes = 4 * sizeof(Element);

    // Element k of pixel (x, y) of a test image; distinct for every element.
    static Element Original(uint32_t x, uint32_t y, int k) { return T::Value(1 + k + 4 * (x + 8 * y)); }

    static void Fill(uint8_t* data, uint32_t width, uint32_t height, uint32_t pitch)
    {
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                for (int k = 0; k < 4; ++k) {
                    const Element e = Original(x, y, k);
                    std::memcpy(data + y * pitch + (4 * x + k) * sizeof(Element), &e, sizeof(e));
                }
            }
        }
    }

    static Element At(const uint8_t* data, uint32_t pitch, uint32_t x, uint32_t y, int k)
    {
        Element e;
        std::memcpy(&e, data + y * pitch + (4 * x + k) * sizeof(Element), sizeof(e));
        return e;
    }

    static bool Same(Element a, Element b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
};

}  // namespace

using BufferTypes = ::testing::Types<Bytes, Words, Floats>;
TYPED_TEST_SUITE(UncompressedBuffer, BufferTypes);

TYPED_TEST(UncompressedBuffer, PitchAndStorageKind)
{
    using Buffer = typename TypeParam::Buffer;
    constexpr uint32_t minimum = 3 * TestFixture::kPixelBytes;
    std::vector<uint8_t> memory(2 * (minimum + 7));
    EXPECT_EQ(Buffer(3, 2, 0, memory.data()).pitch, minimum);
    EXPECT_EQ(Buffer(3, 2, minimum - 1, memory.data()).pitch, minimum);
    EXPECT_EQ(Buffer(3, 2, minimum + 7, memory.data()).pitch, minimum + 7);
    Buffer buffer(3, 2, 0, memory.data());
    EXPECT_TRUE(buffer.external);
    EXPECT_EQ(buffer.GetStorageKind(), TypeParam::kStorageKind);
    uint32_t words[4] = {};
    EXPECT_FALSE(buffer.ReadPackedBlock(0, 0, words, 2));
    EXPECT_FALSE(buffer.WritePackedBlock(0, 0, words, 4));
}

// Every size up to 7 x 7, every area, channels and whole pixels, in memory of
// exactly pitch * height bytes so that a read past the image is caught.
TYPED_TEST(UncompressedBuffer, ReadsReplicateEdgePixels)
{
    using Element = typename TypeParam::Element;
    for (uint32_t width = 1; width <= 7; ++width) {
        for (uint32_t height = 1; height <= 7; ++height) {
            const uint32_t pitch = width * TestFixture::kPixelBytes;
            std::vector<uint8_t> memory(size_t{pitch} * height);
            TestFixture::Fill(memory.data(), width, height, pitch);
            typename TypeParam::Buffer buffer(width, height, 0, memory.data());
            for (uint32_t y = 0; y < height; y += 4) {
                for (uint32_t x = 0; x < width; x += 4) {
                    SCOPED_TRACE(::testing::Message() << width << "x" << height << " at " << x << "," << y);
                    const uint32_t columns = width - x < 4 ? width - x : 4;
                    const uint32_t rows = height - y < 4 ? height - y : 4;
                    Element pixels[64];
                    ASSERT_TRUE(TypeParam::ReadPixels(buffer, x, y, pixels));
                    for (int i = 0; i < 16; ++i) {
                        const uint32_t px = x + kShown[columns][i % 4];
                        const uint32_t py = y + kShown[rows][i / 4];
                        for (int k = 0; k < 4; ++k) {
                            ASSERT_TRUE(TestFixture::Same(pixels[4 * i + k], TestFixture::Original(px, py, k)))
                                << "entry " << i << " element " << k;
                        }
                    }
                    for (int channel = Red; channel <= Alpha; ++channel) {
                        Element values[16];
                        ASSERT_TRUE(TypeParam::ReadChannel(buffer, channel, x, y, values));
                        for (int i = 0; i < 16; ++i) {
                            const uint32_t px = x + kShown[columns][i % 4];
                            const uint32_t py = y + kShown[rows][i / 4];
                            ASSERT_TRUE(TestFixture::Same(values[i],
                                                          TestFixture::Original(px, py, TypeParam::kPosition[channel])))
                                << "channel " << channel << " entry " << i;
                        }
                    }
                }
            }
        }
    }
}

// Writes store only the pixels of the area inside the image; padding, guard
// bytes, other pixels and, for channel writes, the other elements keep their
// bytes. The row pitch is odd, so elements are not aligned.
TYPED_TEST(UncompressedBuffer, WritesAreClippedToTheImage)
{
    using Element = typename TypeParam::Element;
    for (uint32_t width = 1; width <= 7; ++width) {
        for (uint32_t height = 1; height <= 7; ++height) {
            const uint32_t pitch = width * TestFixture::kPixelBytes + 5;
            for (uint32_t y = 0; y < height; y += 4) {
                for (uint32_t x = 0; x < width; x += 4) {
                    SCOPED_TRACE(::testing::Message() << width << "x" << height << " at " << x << "," << y);
                    Element entries[64];
                    for (int i = 0; i < 64; ++i) entries[i] = TypeParam::Value(200 + i);

                    GuardedImage image(TestFixture::kPixelBytes, width, height, pitch);
                    typename TypeParam::Buffer pixelBuffer(width, height, pitch, image.data());
                    std::vector<uint8_t> before = image.Snapshot();
                    ASSERT_TRUE(TypeParam::WritePixels(pixelBuffer, x, y, entries));
                    EXPECT_EQ(image.ChangesOutside(before, x, y, 4, 4), "");
                    for (uint32_t r = 0; r < 4 && y + r < height; ++r) {
                        for (uint32_t c = 0; c < 4 && x + c < width; ++c) {
                            for (int k = 0; k < 4; ++k) {
                                EXPECT_TRUE(TestFixture::Same(TestFixture::At(image.data(), pitch, x + c, y + r, k),
                                                              entries[4 * (4 * r + c) + k]));
                            }
                        }
                    }

                    for (int channel = Red; channel <= Alpha; ++channel) {
                        GuardedImage channelImage(TestFixture::kPixelBytes, width, height, pitch);
                        typename TypeParam::Buffer channelBuffer(width, height, pitch, channelImage.data());
                        const std::vector<uint8_t> untouched = channelImage.Snapshot();
                        ASSERT_TRUE(TypeParam::WriteChannel(channelBuffer, channel, x, y, entries));
                        EXPECT_EQ(channelImage.ChangesOutside(untouched, x, y, 4, 4), "");
                        const int position = TypeParam::kPosition[channel];
                        for (uint32_t r = 0; r < 4 && y + r < height; ++r) {
                            for (uint32_t c = 0; c < 4 && x + c < width; ++c) {
                                const size_t element =
                                    GuardedImage::kGuard + (y + r) * size_t{pitch} + (4 * (x + c)) * sizeof(Element);
                                for (int k = 0; k < 4; ++k) {
                                    const Element now = TestFixture::At(channelImage.data(), pitch, x + c, y + r, k);
                                    Element was;
                                    std::memcpy(&was, untouched.data() + element + k * sizeof(Element), sizeof(was));
                                    EXPECT_TRUE(TestFixture::Same(now, k == position ? entries[4 * r + c] : was))
                                        << "channel " << channel << " element " << k;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

TYPED_TEST(UncompressedBuffer, RequestsOutsideTheImageFailAndTouchNothing)
{
    using Element = typename TypeParam::Element;
    const uint32_t width = 5, height = 3, pitch = 5 * TestFixture::kPixelBytes + 4;
    GuardedImage image(TestFixture::kPixelBytes, width, height, pitch);
    typename TypeParam::Buffer buffer(width, height, pitch, image.data());
    const std::vector<uint8_t> before = image.Snapshot();
    const uint32_t outside[][2] = {{width, 0}, {0, height}, {8, 0}, {0xFFFFFFFC, 0}, {0, 0xFFFFFFFF}};
    for (const auto& at : outside) {
        Element pixels[64] = {};
        Element values[16] = {};
        EXPECT_FALSE(TypeParam::ReadPixels(buffer, at[0], at[1], pixels));
        EXPECT_FALSE(TypeParam::WritePixels(buffer, at[0], at[1], pixels));
        EXPECT_FALSE(TypeParam::ReadChannel(buffer, Green, at[0], at[1], values));
        EXPECT_FALSE(TypeParam::WriteChannel(buffer, Green, at[0], at[1], values));
        for (const Element& e : pixels) EXPECT_TRUE(TestFixture::Same(e, Element{}));
        for (const Element& e : values) EXPECT_TRUE(TestFixture::Same(e, Element{}));
    }
    EXPECT_EQ(image.ChangesOutside(before, 0, 0, 0, 0), "");
}

TEST(Rgba8Buffer, ChannelsSitAtTheirBytePositions)
{
    uint8_t memory[16 * 4] = {0x10, 0x20, 0x30, 0x40};
    Rgba8Buffer buffer(4, 4, 0, memory);
    uint8_t red[16], green[16], blue[16], alpha[16], pixels[64];
    ASSERT_TRUE(buffer.ReadRedU8(0, 0, red));
    ASSERT_TRUE(buffer.ReadGreenU8(0, 0, green));
    ASSERT_TRUE(buffer.ReadBlueU8(0, 0, blue));
    ASSERT_TRUE(buffer.ReadAlphaU8(0, 0, alpha));
    ASSERT_TRUE(buffer.ReadPixelsU8(0, 0, pixels));
    EXPECT_EQ(red[0], 0x30);
    EXPECT_EQ(green[0], 0x20);
    EXPECT_EQ(blue[0], 0x10);
    EXPECT_EQ(alpha[0], 0x40);
    EXPECT_EQ(std::vector<int>(pixels, pixels + 4), (std::vector<int>{0x10, 0x20, 0x30, 0x40}));

    // The appended operations take the bit shift of the channel in the word;
    // a shift that names no byte is refused.
    ASSERT_TRUE(buffer.ReadChannelAt(0, 0, red, 16));
    EXPECT_EQ(red[0], 0x30);
    EXPECT_FALSE(buffer.ReadChannelAt(0, 0, red, 4));
    EXPECT_FALSE(buffer.ReadChannelAt(0, 0, red, 32));
    EXPECT_FALSE(buffer.WriteChannelAt(0, 0, red, 12));
}

TEST(WideBuffers, AppendedOperationsRefuseUnknownElements)
{
    std::vector<uint8_t> memory(16 * 16);
    Rgba16Buffer words(4, 4, 0, memory.data());
    RgbaFloatBuffer floats(4, 4, 0, memory.data());
    uint16_t w[16] = {};
    float f[16] = {};
    EXPECT_TRUE(words.ReadChannelAt(0, 0, w, 3));
    EXPECT_FALSE(words.ReadChannelAt(0, 0, w, 4));
    EXPECT_FALSE(words.WriteChannelAt(0, 0, w, 4));
    EXPECT_TRUE(floats.WriteChannelAt(0, 0, f, 3));
    EXPECT_FALSE(floats.ReadChannelAt(0, 0, f, 4));
    EXPECT_FALSE(floats.WriteChannelAt(0, 0, f, 0xFFFFFFFF));
}

TEST(CopyFrom, BuffersOfDifferentSizesAreLeftAlone)
{
    std::vector<uint8_t> source(5 * 3 * 16, 0x11);
    RgbaFloatBuffer floats(5, 3, 0, source.data());
    for (uint32_t size : {0u, 1u}) {
        const uint32_t width = 5 + size, height = 3 + (1 - size);
        GuardedImage image(4, width, height, 4 * width);
        Rgba8Buffer bytes(width, height, 0, image.data());
        const std::vector<uint8_t> before = image.Snapshot();
        bytes.CopyFrom(floats);
        EXPECT_EQ(image.ChangesOutside(before, 0, 0, 0, 0), "");
    }
}
