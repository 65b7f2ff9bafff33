// The reader of the helper's reply takes well-formed replies apart and
// refuses everything else, field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DecodeReply.h"
#include "MemoryReplySource.h"

namespace {

// Builds replies of the decoder helper byte by byte, feeds them to ReadDecodeReply and checks what
// comes out. ReplyBuilder starts as a well-formed 4x2 image of 24 bits, so a test changes only the
// part it is about. Read turns the builder into bytes, wraps them in a MemoryReplySource and reads
// them against a set of requirements, since the same reply can be good for one request and
// malformed for another. The requirement sets are the constants kStrictRgb24 and kNative, or
// copies of them altered through With.
struct Message {
    int32_t format;
    std::string text;
};

// A reply as the helper writes it; pixels are byte i = i % 251.
struct ReplyBuilder {
    // The values stand in the header's field order, so a field added or moved there shifts them.
    // The pixel byte count is 4 * 2 * 3 = 24: rows travel without padding. The message count stays
    // 0 here, which Bytes takes as "count the messages".
    DecodeReplyHeader header{kDecodeReplyMagic, kDecodeReplyVersion, 0, 4, 2, 24, FIT_BITMAP, 0, 0, 0, 4 * 2 * 3};
    std::vector<Message> messages;
    long pixelAdjustment = 0;  // bytes more (or fewer) than the header announces
    std::vector<uint8_t> trailing;

    // Lays out the header, then the message records, the pixels and last the trailing bytes.
    // Nothing is checked on the way, so that a contradictory header reaches the reader as it
    // stands.
    std::vector<uint8_t> Bytes() const
    {
        // Works on a copy, so the builder keeps its 0 count and can be changed and written again.
        DecodeReplyHeader h = header;
        // A count set by a test wins over the real one. That is how a reply can announce 2 records
        // and carry 1. The price is that a count of 0 beside existing messages cannot be built.
        h.messageCount = header.messageCount != 0 ? header.messageCount : static_cast<uint32_t>(messages.size());
        std::vector<uint8_t> bytes(sizeof h);
        std::memcpy(bytes.data(), &h, sizeof h);
        // Each record is the 4-byte format, the 4-byte text length and the text without a
        // terminator. An empty text therefore takes just 8 bytes.
        for (const Message& m : messages) {
            const uint32_t length = static_cast<uint32_t>(m.text.size());
            const uint8_t* f = reinterpret_cast<const uint8_t*>(&m.format);
            const uint8_t* l = reinterpret_cast<const uint8_t*>(&length);
            bytes.insert(bytes.end(), f, f + 4);
            bytes.insert(bytes.end(), l, l + 4);
            bytes.insert(bytes.end(), m.text.begin(), m.text.end());
        }
        // Signed, so that an adjustment of -1 gives 23 bytes where 24 are announced. It also keeps
        // the huge count case cheap: UINT64_MAX becomes -1 here and the loop below adds no pixels
        // at all, instead of filling memory.
        const long pixels = static_cast<long>(h.pixelBytes) + pixelAdjustment;
        for (long i = 0; i < pixels; ++i) bytes.push_back(static_cast<uint8_t>(i % 251));
        bytes.insert(bytes.end(), trailing.begin(), trailing.end());
        return bytes;
    }

    // Turns the reply into one that carries a status and sides but no image: depth, type and pixel
    // bytes all go to 0. The alpha flag is left alone, so a Transparent refusal has to set it
    // afterwards.
    ReplyBuilder& Refusal(DecodeStatus status, uint32_t width, uint32_t height)
    {
        header.status = static_cast<uint32_t>(status);
        header.width = width;
        header.height = height;
        header.bitsPerPixel = 0;
        header.imageType = 0;
        header.pixelBytes = 0;
        return *this;
    }
    // Describes an image of the given type and sides with a pixel byte count that agrees with
    // them. The status stays as it was, and 24-bit images are built through here too. A test that
    // wants a wrong pixel count must set it after this call.
    ReplyBuilder& Native(FREE_IMAGE_TYPE type, uint32_t bpp, uint32_t width, uint32_t height)
    {
        header.imageType = type;
        header.bitsPerPixel = bpp;
        header.width = width;
        header.height = height;
        // Widened to 64 bits before multiplying: 16384 * 16384 * 128 is 2^35 and would wrap in 32
        // bits. For 3x5 at 24 bits it gives 3 * 5 * 24 / 8 = 45.
        header.pixelBytes = uint64_t{width} * height * bpp / 8;
        return *this;
    }
};

// 24-bit RGB with every requirement asked (sides powers of two, opaque, at
// most 2^30 - 1 pixels), and the default: native pixels, only the side limit.
DecodeRequirements StrictRgb24()
{
    DecodeRequirements requirements;
    requirements.layout = PixelLayout::Rgb24;
    requirements.values = SampleValues::ReaderDefaults;
    requirements.maxPixels = UINT32_MAX / 4;
    requirements.powerOfTwoSides = true;
    requirements.opaque = true;
    return requirements;
}
const DecodeRequirements kStrictRgb24 = StrictRgb24();
const DecodeRequirements kNative;

// Takes the requirements by value, so the change lands on a copy and the shared constants stay the
// same for every test.
DecodeRequirements With(DecodeRequirements requirements, const std::function<void(DecodeRequirements&)>& change)
{
    change(requirements);
    return requirements;
}

bool Read(const ReplyBuilder& builder, const DecodeRequirements& requirements, DecodedImage& image)
{
    // A named local keeps the bytes alive until the read is over; the source is handed only a
    // pointer and a size.
    const std::vector<uint8_t> bytes = builder.Bytes();
    MemoryReplySource source(bytes.data(), bytes.size());
    return ReadDecodeReply(source, requirements, image);
}

TEST(DecodeReply, GoodMipbakeReply)
{
    ReplyBuilder builder;
    // The second message holds the lowest values still accepted: FIF_UNKNOWN is -1, while -2 is
    // refused further down, and its text is empty.
    builder.messages = {{FIF_PNG, "first"}, {FIF_UNKNOWN, ""}};
    DecodedImage image;
    ASSERT_TRUE(Read(builder, kStrictRgb24, image));
    EXPECT_EQ(image.status, DecodeStatus::Ok);
    ASSERT_TRUE(image.bitmap);
    EXPECT_EQ(FreeImage_GetWidth(image.bitmap.get()), 4u);
    EXPECT_EQ(FreeImage_GetHeight(image.bitmap.get()), 2u);
    EXPECT_EQ(FreeImage_GetBPP(image.bitmap.get()), 24u);
    EXPECT_EQ(FreeImage_GetColorType(image.bitmap.get()), FIC_RGB);
    // Rows bottom first, each 12 bytes, into FreeImage's padded scan lines.
    EXPECT_EQ(FreeImage_GetScanLine(image.bitmap.get(), 1)[0], 12);
    // Pixel bytes below 251 equal their own index, so row 1 runs from 12 to 23, the last of the 24
    // bytes.
    EXPECT_EQ(FreeImage_GetScanLine(image.bitmap.get(), 1)[11], 23);
    ASSERT_EQ(image.messages.size(), 2u);
    EXPECT_EQ(image.messages[0].format, FIF_PNG);
    EXPECT_EQ(image.messages[0].text, "first");
}

TEST(DecodeReply, GoodNativeReplies)
{
    const struct {
        FREE_IMAGE_TYPE type;
        uint32_t bpp;
    } layouts[] = {{FIT_BITMAP, 32}, {FIT_RGBA16, 64}, {FIT_RGBAF, 128}};
    for (const auto& layout : layouts) {
        ReplyBuilder builder;
        // The sides 3 and 5 are no powers of two, which kNative does not ask for. Native returns
        // the builder itself, so the alpha flag is set on the same reply.
        builder.Native(layout.type, layout.bpp, 3, 5).header.hadAlpha = 1;
        DecodedImage image;
        ASSERT_TRUE(Read(builder, kNative, image)) << layout.bpp;
        EXPECT_EQ(FreeImage_GetImageType(image.bitmap.get()), layout.type);
        EXPECT_EQ(FreeImage_GetBPP(image.bitmap.get()), layout.bpp);
        EXPECT_TRUE(image.hadAlpha);
    }
}

TEST(DecodeReply, RefusalsCarryTheirSides)
{
    DecodedImage image;
    // Read returns true for a refusal: it tells whether the reply was well-formed, and the status
    // tells whether there is an image. The temporary builder lives until the end of the whole
    // expression, long enough for the reference that Refusal returns.
    ASSERT_TRUE(Read(ReplyBuilder().Refusal(DecodeStatus::SidesTooLarge, 32768, 8), kStrictRgb24, image));
    EXPECT_EQ(image.status, DecodeStatus::SidesTooLarge);
    EXPECT_EQ(image.width, 32768u);
    EXPECT_FALSE(image.bitmap);
    ASSERT_TRUE(Read(ReplyBuilder().Refusal(DecodeStatus::HeightNotPowerOfTwo, 8, 6), kStrictRgb24, image));
    EXPECT_EQ(image.height, 6u);
    // Asked with kNative because this status belongs to native requests; the same refusal of a
    // 24-bit request counts as malformed.
    ASSERT_TRUE(Read(ReplyBuilder().Refusal(DecodeStatus::UnsupportedType, 8, 6), kNative, image));
}

// Each refusal is taken when the request asked what it refuses, and images
// only what was asked is checked on.
TEST(DecodeReply, RepliesFollowTheRequirementsAsked)
{
    const DecodeRequirements nativePowerOfTwoOpaque = With(kNative, [](DecodeRequirements& r) {
        r.powerOfTwoSides = true;
        r.opaque = true;
    });
    const DecodeRequirements rgb24AnySides = With(kStrictRgb24, [](DecodeRequirements& r) {
        r.powerOfTwoSides = false;
        r.opaque = false;
    });
    // Limits that can be broken one at a time. 101x1 breaks the side but has only 101 pixels;
    // 100x11 keeps the side but has 1100 pixels; 100x10 meets both limits exactly and is still
    // accepted.
    const DecodeRequirements smallLimits = With(kNative, [](DecodeRequirements& r) {
        r.maxSide = 100;
        r.maxPixels = 1000;
    });
    const struct {
        const char* what;
        DecodeRequirements requirements;
        ReplyBuilder reply;
        DecodeStatus status;
    } cases[] = {
        {"native width", nativePowerOfTwoOpaque, ReplyBuilder().Refusal(DecodeStatus::WidthNotPowerOfTwo, 6, 8),
         DecodeStatus::WidthNotPowerOfTwo},
        {"native height", nativePowerOfTwoOpaque, ReplyBuilder().Refusal(DecodeStatus::HeightNotPowerOfTwo, 8, 6),
         DecodeStatus::HeightNotPowerOfTwo},
        {"native transparency", nativePowerOfTwoOpaque,
         [] {
             // Setting the flag yields a number and not a builder, so the reply is made in a
             // lambda called on the spot. The sides are powers of two because that check comes
             // before the one for transparency.
             ReplyBuilder b;
             b.Refusal(DecodeStatus::Transparent, 8, 8).header.hadAlpha = 1;
             return b;
         }(),
         DecodeStatus::Transparent},
        {"24-bit image of any sides", rgb24AnySides, ReplyBuilder().Native(FIT_BITMAP, 24, 3, 5), DecodeStatus::Ok},
        {"24-bit image with alpha when opacity is not asked", rgb24AnySides,
         [] {
             ReplyBuilder b;
             b.header.hadAlpha = 1;
             return b;
         }(),
         DecodeStatus::Ok},
        {"side above the smaller limit", smallLimits, ReplyBuilder().Refusal(DecodeStatus::SidesTooLarge, 101, 1),
         DecodeStatus::SidesTooLarge},
        {"pixels above the smaller count", smallLimits, ReplyBuilder().Refusal(DecodeStatus::DataTooLarge, 100, 11),
         DecodeStatus::DataTooLarge},
        {"image at both limits", smallLimits, ReplyBuilder().Native(FIT_RGBA16, 64, 100, 10), DecodeStatus::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedImage image;
        ASSERT_TRUE(Read(c.reply, c.requirements, image));
        EXPECT_EQ(image.status, c.status);
        // A bitmap is there exactly when the status is Ok.
        EXPECT_EQ(static_cast<bool>(image.bitmap), c.status == DecodeStatus::Ok);
    }
    // The same native image refused where powers of two are asked.
    DecodedImage image;
    EXPECT_FALSE(Read(ReplyBuilder().Native(FIT_BITMAP, 32, 3, 5), nativePowerOfTwoOpaque, image));
    // The counterpart of the refusal above: identical bytes pass once the requirements are
    // dropped, so the reply itself was sound.
    EXPECT_TRUE(Read(ReplyBuilder().Native(FIT_BITMAP, 32, 3, 5), kNative, image));
}

TEST(DecodeReply, MalformedRepliesAreRefused)
{
    const struct {
        const char* what;
        DecodeRequirements requirements;
        // Applied to an otherwise good reply. Some entries do nothing, as the requirements alone
        // make the reply wrong: the 4x2 image exceeds a side of 2, its 8 pixels exceed a count of
        // 7, and its 24 bits do not suit a native request.
        std::function<void(ReplyBuilder&)> damage;
    } cases[] = {
        {"magic", kStrictRgb24, [](ReplyBuilder& b) { b.header.magic ^= 1; }},
        {"version", kStrictRgb24, [](ReplyBuilder& b) { b.header.version = 2; }},
        {"reserved", kStrictRgb24, [](ReplyBuilder& b) { b.header.reserved = 1; }},
        {"status beyond the last", kStrictRgb24, [](ReplyBuilder& b) { b.header.status = 9; }},
        {"pixels missing", kStrictRgb24, [](ReplyBuilder& b) { b.pixelAdjustment = -1; }},
        {"byte after the end", kStrictRgb24, [](ReplyBuilder& b) { b.trailing = {0}; }},
        {"pixel count not the sides'", kStrictRgb24, [](ReplyBuilder& b) { b.header.pixelBytes += 3; }},
        {"zero width", kStrictRgb24, [](ReplyBuilder& b) { b.header.width = 0; }},
        {"side above the limit", kNative,
         [](ReplyBuilder& b) { b.Native(FIT_BITMAP, 32, 16385, 1); }},
        {"huge pixel count", kNative,
         [](ReplyBuilder& b) { b.Native(FIT_RGBAF, 128, 16384, 16384).header.pixelBytes = UINT64_MAX; }},
        {"image not a power of two when asked", kStrictRgb24, [](ReplyBuilder& b) { b.header.width = 3; }},
        {"height not a power of two when asked", kStrictRgb24,
         [](ReplyBuilder& b) { b.Native(FIT_BITMAP, 24, 4, 3); }},
        {"image above the side asked", With(kStrictRgb24, [](DecodeRequirements& r) { r.maxSide = 2; }),
         [](ReplyBuilder&) {}},
        {"image above the pixel count asked", With(kStrictRgb24, [](DecodeRequirements& r) { r.maxPixels = 7; }),
         [](ReplyBuilder&) {}},
        {"24-bit image of 32 bits", kStrictRgb24,
         [](ReplyBuilder& b) { b.Native(FIT_BITMAP, 32, 4, 2); }},
        {"24-bit image, alpha flag not 0 or 1", kStrictRgb24, [](ReplyBuilder& b) { b.header.hadAlpha = 2; }},
        {"native image of 24 bits", kNative, [](ReplyBuilder&) {}},
        {"native type with the wrong depth", kNative,
         [](ReplyBuilder& b) { b.Native(FIT_RGBA16, 128, 2, 2); }},
        {"native type not sent", kNative, [](ReplyBuilder& b) { b.Native(FIT_DOUBLE, 64, 2, 2); }},
        {"alpha flag not 0 or 1", kNative,
         [](ReplyBuilder& b) { b.Native(FIT_BITMAP, 32, 2, 2).header.hadAlpha = 2; }},
        {"refusal with pixels", kStrictRgb24,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::Unreadable, 0, 0).header.pixelBytes = 4; }},
        {"sides too large that are not", kStrictRgb24,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::SidesTooLarge, 16384, 16384); }},
        {"width not a power of two that is", kStrictRgb24,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::WidthNotPowerOfTwo, 8, 8); }},
        {"transparency refused when opacity was not asked", kNative,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::Transparent, 8, 8).header.hadAlpha = 1; }},
        {"transparency refused of an image without alpha", kStrictRgb24,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::Transparent, 8, 8); }},
        {"transparency refused of sides the power-of-two check refuses", kStrictRgb24,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::Transparent, 8, 6).header.hadAlpha = 1; }},
        {"power of two refused when not asked", kNative,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::WidthNotPowerOfTwo, 6, 8); }},
        {"pixel count refused within the count asked", kStrictRgb24,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::DataTooLarge, 16384, 16384); }},
        {"sides too large within the side asked", With(kNative, [](DecodeRequirements& r) { r.maxSide = 8; }),
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::SidesTooLarge, 8, 8); }},
        {"24-bit refusal of a native request", kNative,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::NotRgb, 8, 8); }},
        {"native refusal of a 24-bit request", kStrictRgb24,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::UnsupportedType, 8, 8); }},
        {"too many messages", kStrictRgb24, [](ReplyBuilder& b) { b.header.messageCount = 257; }},
        {"message count beyond the records", kStrictRgb24,
         [](ReplyBuilder& b) { b.messages = {{FIF_PNG, "a"}}, b.header.messageCount = 2; }},
        {"message too long", kStrictRgb24,
         [](ReplyBuilder& b) { b.messages = {{FIF_PNG, std::string(4097, 'x')}}; }},
        {"message of an unknown format", kStrictRgb24,
         [](ReplyBuilder& b) { b.messages = {{FreeImage_GetFIFCount(), "a"}}; }},
        {"message of a negative format", kStrictRgb24, [](ReplyBuilder& b) { b.messages = {{-2, "a"}}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplyBuilder builder;
        // Set before the damage, so a case may replace it. Messages come ahead of the pixels, so
        // with a pixel missing this one has already gone by when the fault shows, and it must
        // still not be left in the result.
        builder.messages = {{FIF_PNG, "kept only when well-formed"}};
        c.damage(builder);
        DecodedImage image;
        EXPECT_FALSE(Read(builder, c.requirements, image));
        // A refused reply leaves nothing half-filled for the caller to use.
        EXPECT_EQ(image.status, DecodeStatus::Unreadable);
        EXPECT_FALSE(image.bitmap);
        EXPECT_TRUE(image.messages.empty());
    }
}

TEST(DecodeReply, EveryCutOfAGoodReplyIsRefused)
{
    ReplyBuilder builder;
    builder.messages = {{FIF_PNG, "message"}};
    const std::vector<uint8_t> bytes = builder.Bytes();
    // Stops one byte short of the full length, since the whole reply is good. The cuts fall inside
    // the header, the message record and the pixels, and at the borders between them.
    for (size_t keep = 0; keep < bytes.size(); ++keep) {
        // Only the announced size shrinks; the buffer behind it stays whole.
        MemoryReplySource source(bytes.data(), keep);
        DecodedImage image;
        EXPECT_FALSE(ReadDecodeReply(source, kStrictRgb24, image)) << keep;
    }
}

}  // namespace
