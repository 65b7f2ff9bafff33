// ConvertTexture between the three uncompressed formats: every pair, padded
// and differing pitches, each pixel checked against the value mappings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/support/BufferTestSupport.h"
#include "texconv/texconv.h"

using buffertest::GuardedImage;

namespace {

// Compares ConvertTexture with a separate reference calculation, one channel at a time.
// SourceValue generates a value from format and position, Store writes it into the source image,
// and after the conversion Load reads the target while Expected maps the regenerated source value
// to what should be there. The format numbers 0, 1 and 2 index this table, select the branches of
// the helpers and also go into the descriptors, so they must agree with the library's enumerators.
// A last test uses literal results, so that an error in the reference cannot hide one in the
// conversion.
const uint32_t kPixelBytes[] = {4, 8, 16};
// Memory element holding red, green, blue, alpha: bytes are stored blue first.
const int kBytePosition[] = {2, 1, 0, 3};

// The float nearest to 1/255. Times 255 it is 1 + 127/2^31, less than half a float step above 1,
// so a full byte still becomes exactly 1.0f.
const double kByteToUnit = std::ldexp(8421505.0, -31);
// The float nearest to 1/65535: 65535 * 65537 is 2^32 - 1, so a full word gives a hair under 1 and
// rounds to 1.0f.
const double kWordToUnit = std::ldexp(65537.0, -32);

// Truncation toward zero; NaN and values beyond the 64-bit range give 0.
int64_t Truncate(double v) { return v >= -9.2e18 && v <= 9.2e18 ? static_cast<int64_t>(std::trunc(v)) : 0; }

// One channel value of any format, kept as the format stores it.
struct Value {
    uint32_t integer = 0;  // formats 0 and 1
    float real = 0.0f;     // format 2
};

Value Expected(int from, int to, Value v)
{
    Value out;
    // Has to come first: a float kept as a float would otherwise enter the next branch, which
    // scales the integer member and would give 0.
    if (from == to) return v;
    if (to == 2) {
        const double scale = from == 0 ? kByteToUnit : kWordToUnit;
        // The product is formed in double and rounded once, to float.
        out.real = static_cast<float>(v.integer * scale);
    } else if (from == 2) {
        // Out-of-range floats wrap instead of being clamped, because only the low bits are kept.
        // To bytes, 2.0 gives 510.5, truncated to 510, and 510 & 0xFF is 254; -1.0 gives -254.5,
        // truncated to -254, whose low byte is 2.
        out.integer =
            static_cast<uint32_t>(Truncate(v.real * (to == 0 ? 255.0 : 65535.0) + 0.5)) & (to == 0 ? 0xFF : 0xFFFF);
    } else if (from == 0) {
        // Multiplying by 257 repeats the byte in both halves of the word, so 0 and 255 reach the
        // ends of the 16-bit range.
        out.integer = v.integer * 257;
    } else {
        // Rounds by the low byte alone: 0x7F7F stays 0x7F, while 0x7F80 becomes 0x80.
        const uint32_t rounded = (v.integer >> 8) + ((v.integer & 0xFF) >= 128 ? 1 : 0);
        // Needed from 0xFF80 upward, where rounding up gives 256, which no stored byte could
        // match.
        out.integer = rounded > 255 ? 255 : rounded;
    }
    return out;
}

// Channel c of pixel (x, y) of a source image: runs through full range,
// rounding edges and, for floats, out-of-range values and NaN.
Value SourceValue(int format, uint32_t x, uint32_t y, int c)
{
    // Numbers the channels with room for 17 pixels per row, so no two channels of an image share a
    // number as long as it is at most 17 wide.
    const uint32_t n = (y * 17 + x) * 4 + static_cast<uint32_t>(c);
    static const uint16_t words[] = {0x0000, 0xFFFF, 0xFF80, 0x7F7F, 0x7F80, 0x1234, 0x9ABC, 0x5680, 0x00FF, 0x8000};
    static const float floats[] = {0.0f, 1.0f,  0.998f, 0.999f, 1.5f,  -0.01f,
                                   2.0f, 0.25f, 0.5f,   0.75f,  -1.0f, std::numeric_limits<float>::quiet_NaN()};
    Value v;
    if (format == 0) v.integer = (n * 37 + 11) & 0xFF;
    // Ten of every 13 numbers take a table entry and the other three a computed word; n = 10 gives
    // 40990.
    if (format == 1) v.integer = n % 13 < 10 ? words[n % 13] : (n * 4099) & 0xFFFF;
    // Twelve of every 17 numbers use the table. The rest are n / 97, which passes 1 once n exceeds
    // 97 and so adds more out-of-range inputs.
    if (format == 2) v.real = n % 17 < 12 ? floats[n % 17] : static_cast<float>(n) / 97.0f;
    return v;
}

// Finds a channel inside a pixel. Red of format 0 lies at byte 2; the wider formats keep red
// first, so alpha of format 2 starts at byte 12.
uint8_t* Element(int format, uint8_t* pixel, int c)
{
    return format == 0 ? pixel + kBytePosition[c] : pixel + c * (format == 1 ? 2 : 4);
}

void Store(int format, uint8_t* pixel, int c, Value v)
{
    uint8_t* at = Element(format, pixel, c);
    if (format == 0) *at = static_cast<uint8_t>(v.integer);
    if (format == 1) {
        // Narrowed first, because copying two bytes straight out of the 32-bit member would depend
        // on the byte order.
        const uint16_t w = static_cast<uint16_t>(v.integer);
        std::memcpy(at, &w, 2);
    }
    if (format == 2) std::memcpy(at, &v.real, 4);
}

// Counterpart of Store. The member the format does not use stays zero, so a failure message can
// print both.
Value Load(int format, uint8_t* pixel, int c)
{
    uint8_t* at = Element(format, pixel, c);
    Value v;
    if (format == 0) v.integer = *at;
    if (format == 1) {
        uint16_t w;
        std::memcpy(&w, at, 2);
        v.integer = w;
    }
    if (format == 2) std::memcpy(&v.real, at, 4);
    return v;
}

// Floats are compared by their bits: a NaN then matches an identical NaN, which == would reject,
// and 0.0 differs from -0.0.
bool SameValue(int format, Value a, Value b)
{
    return format == 2 ? std::memcmp(&a.real, &b.real, 4) == 0 : a.integer == b.integer;
}

TextureDesc Describe(int format, uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data)
{
    TextureDesc desc;
    desc.StructSize = sizeof(TextureDesc);
    desc.Width = width;
    desc.Height = height;
    desc.Pitch = pitch;
    desc.Format = format;
    desc.Data = data;
    desc.DataSize = 0;
    // The size is computed from the record itself, so every field above must be set first; a pitch
    // of 0 stands for packed rows.
    desc.DataSize = GetTextureDataSize(&desc);
    return desc;
}

struct Size {
    uint32_t width, height;
};

}  // namespace

TEST(ConvertUncompressed, EveryPairWithPaddedPitches)
{
    const Size sizes[] = {{5, 3}, {1, 1}, {9, 6}, {4, 4}};
    for (int from = 0; from < 3; ++from) {
        for (int to = 0; to < 3; ++to) {
            for (const Size& size : sizes) {
                SCOPED_TRACE(::testing::Message()
                             << "format " << from << " to " << to << ", " << size.width << "x" << size.height);
                const uint32_t w = size.width, h = size.height;
                // The two paddings differ, so even equal formats have different pitches: 5 pixels
                // of format 0 use 32 bytes per row here and 40 in the target.
                const uint32_t sourcePitch = w * kPixelBytes[from] + 12;
                const uint32_t targetPitch = w * kPixelBytes[to] + 20;
                GuardedImage source(kPixelBytes[from], w, h, sourcePitch);
                GuardedImage target(kPixelBytes[to], w, h, targetPitch);
                for (uint32_t y = 0; y < h; ++y) {
                    for (uint32_t x = 0; x < w; ++x) {
                        for (int c = 0; c < 4; ++c) Store(from, source.Pixel(x, y), c, SourceValue(from, x, y, c));
                    }
                }
                // Both snapshots belong between filling the source and converting; they are the
                // state the checks below compare with.
                const std::vector<uint8_t> sourceBefore = source.Snapshot();
                const std::vector<uint8_t> targetBefore = target.Snapshot();

                const TextureDesc src = Describe(from, w, h, sourcePitch, source.data());
                const TextureDesc dst = Describe(to, w, h, targetPitch, target.data());
                ASSERT_EQ(ConvertTexture(&src, &dst, nullptr, nullptr, 0, 0), ConvertOk);

                EXPECT_EQ(source.Snapshot(), sourceBefore);
                EXPECT_EQ(target.ChangesOutside(targetBefore, 0, 0, w, h), "");
                for (uint32_t y = 0; y < h; ++y) {
                    for (uint32_t x = 0; x < w; ++x) {
                        for (int c = 0; c < 4; ++c) {
                            const Value in = SourceValue(from, x, y, c);
                            const Value want = Expected(from, to, in);
                            const Value got = Load(to, target.Pixel(x, y), c);
                            // Ends the whole test at the first wrong channel, so the remaining
                            // sizes and pairs are not run after a mismatch.
                            ASSERT_TRUE(SameValue(to, got, want))
                                << "pixel " << x << "," << y << " channel " << c << ": source " << in.integer << "/"
                                << in.real << " gave " << got.integer << "/" << got.real << ", want " << want.integer
                                << "/" << want.real;
                        }
                    }
                }
            }
        }
    }
}

// A few values spelled out, independent of the reference above.
TEST(ConvertUncompressed, KnownValues)
{
    // Float pixel (1.5, -0.01, 0.998, NaN) to bytes: red 127, green 254, blue
    // 254, alpha 0, stored blue, green, red, alpha.
    float floats[4] = {1.5f, -0.01f, 0.998f, std::numeric_limits<float>::quiet_NaN()};
    uint8_t bytes[4] = {};
    TextureDesc src = Describe(FormatRGBAFloat, 1, 1, 0, reinterpret_cast<uint8_t*>(floats));
    TextureDesc dst = Describe(FormatRGBA8, 1, 1, 0, bytes);
    ASSERT_EQ(ConvertTexture(&src, &dst, nullptr, nullptr, 0, 0), ConvertOk);
    // Red: 1.5 * 255 + 0.5 is 383, which is 127 modulo 256. Green: -2.05 truncates to -2, which
    // wraps to 254. Blue: 254.99 truncates to 254.
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{254, 254, 127, 0}));

    // Bytes (blue 0x80, green 0x7F, red 0xFF, alpha 0x01) to 16 bits, red first.
    uint8_t source[4] = {0x80, 0x7F, 0xFF, 0x01};
    uint16_t words[4] = {};
    src = Describe(FormatRGBA8, 1, 1, 0, source);
    dst = Describe(FormatRGBA16, 1, 1, 0, reinterpret_cast<uint8_t*>(words));
    ASSERT_EQ(ConvertTexture(&src, &dst, nullptr, nullptr, 0, 0), ConvertOk);
    EXPECT_EQ(std::vector<int>(words, words + 4), (std::vector<int>{0xFFFF, 0x7F7F, 0x8080, 0x0101}));

    // And back: 0x8080 comes back as 0x81.
    src = Describe(FormatRGBA16, 1, 1, 0, reinterpret_cast<uint8_t*>(words));
    dst = Describe(FormatRGBA8, 1, 1, 0, bytes);
    ASSERT_EQ(ConvertTexture(&src, &dst, nullptr, nullptr, 0, 0), ConvertOk);
    // The round trip is not exact: a repeated byte of 0x80 or more has a low half that rounds up,
    // so it returns one higher, except 0xFF, which is capped.
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{0x81, 0x7F, 0xFF, 0x01}));
}
