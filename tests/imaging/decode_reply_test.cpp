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

// A message before it is serialized. The format is a plain integer, not the FreeImage enum, so
// that tests can send values outside the enum's range.
struct Message {
    int32_t format;
    std::string text;
};

// A reply as the helper writes it; pixels are byte i = i % 251.
struct ReplyBuilder {
    // The defaults describe a good Mipbake reply: 4x2 pixels of 24 bits, 24 pixel bytes, no alpha,
    // both sides powers of two. Tests change only what they are about.
    DecodeReplyHeader header{kDecodeReplyMagic, kDecodeReplyVersion, 0, 4, 2, 24, FIT_BITMAP, 0, 0, 0, 4 * 2 * 3};
    std::vector<Message> messages;
    long pixelAdjustment = 0;  // bytes more (or fewer) than the header announces
    std::vector<uint8_t> trailing;

    // Lays the reply out in the order the reader takes it: header, message records, pixels, then
    // any trailing bytes. Nothing is checked here, so a contradictory header is written as it
    // stands.
    std::vector<uint8_t> Bytes() const
    {
        DecodeReplyHeader h = header;
        // A count set in the header wins over the real number of messages, which lets a test
        // announce records that are not there. Zero means that the count is filled in from the
        // list.
        h.messageCount = header.messageCount != 0 ? header.messageCount : static_cast<uint32_t>(messages.size());
        std::vector<uint8_t> bytes(sizeof h);
        std::memcpy(bytes.data(), &h, sizeof h);
        // Each record is a 4-byte format, a 4-byte length and the text without a terminator, in
        // the machine's own byte order.
        for (const Message& m : messages) {
            const uint32_t length = static_cast<uint32_t>(m.text.size());
            const uint8_t* f = reinterpret_cast<const uint8_t*>(&m.format);
            const uint8_t* l = reinterpret_cast<const uint8_t*>(&length);
            bytes.insert(bytes.end(), f, f + 4);
            bytes.insert(bytes.end(), l, l + 4);
            bytes.insert(bytes.end(), m.text.begin(), m.text.end());
        }
        // Signed, so that an adjustment of -1 works: 24 announced bytes become 23 written ones. An
        // announced UINT64_MAX turns into -1 here and writes no pixels at all, so the huge count
        // exists only in the header.
        const long pixels = static_cast<long>(h.pixelBytes) + pixelAdjustment;
        for (long i = 0; i < pixels; ++i) bytes.push_back(static_cast<uint8_t>(i % 251));
        bytes.insert(bytes.end(), trailing.begin(), trailing.end());
        return bytes;
    }

    // A refusal keeps the sides of the rejected image but announces no pixels, so depth, type and
    // pixel size go to zero. Returning the builder lets a test go on to spoil one of these fields.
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
    ReplyBuilder& Native(FREE_IMAGE_TYPE type, uint32_t bpp, uint32_t width, uint32_t height)
    {
        header.imageType = type;
        header.bitsPerPixel = bpp;
        header.width = width;
        header.height = height;
        // Rows are packed without padding. Widening to 64 bits first matters for large images:
        // 16384 * 16384 * 128 is 2^35, which would wrap to 0 in 32 bits.
        header.pixelBytes = uint64_t{width} * height * bpp / 8;
        return *this;
    }
};

// Sends the reply through its serialized form, so the reader sees nothing but bytes, the mode and
// whatever the header claims.
bool Read(const ReplyBuilder& builder, DecodeMode mode, DecodedImage& image)
{
    const std::vector<uint8_t> bytes = builder.Bytes();
    MemoryReplySource source(bytes.data(), bytes.size());
    return ReadDecodeReply(source, mode, image);
}

TEST(DecodeReply, GoodMipbakeReply)
{
    ReplyBuilder builder;
    // The second message has no known format and no text; both are allowed. FIF_UNKNOWN is -1, the
    // one negative format accepted, while -2 is refused further down.
    builder.messages = {{FIF_PNG, "first"}, {FIF_UNKNOWN, ""}};
    DecodedImage image;
    ASSERT_TRUE(Read(builder, DecodeMode::Mipbake, image));
    EXPECT_EQ(image.status, DecodeStatus::Ok);
    ASSERT_TRUE(image.bitmap);
    EXPECT_EQ(FreeImage_GetWidth(image.bitmap.get()), 4u);
    EXPECT_EQ(FreeImage_GetHeight(image.bitmap.get()), 2u);
    EXPECT_EQ(FreeImage_GetBPP(image.bitmap.get()), 24u);
    EXPECT_EQ(FreeImage_GetColorType(image.bitmap.get()), FIC_RGB);
    // Rows bottom first, each 12 bytes, into FreeImage's padded scan lines.
    EXPECT_EQ(FreeImage_GetScanLine(image.bitmap.get(), 1)[0], 12);
    // A row is 4 * 3 = 12 bytes, so the second one holds the values 12 to 23. Checking both ends
    // catches a row that starts at the wrong offset or is cut short.
    EXPECT_EQ(FreeImage_GetScanLine(image.bitmap.get(), 1)[11], 23);
    ASSERT_EQ(image.messages.size(), 2u);
    EXPECT_EQ(image.messages[0].format, FIF_PNG);
    EXPECT_EQ(image.messages[0].text, "first");
}

// Native mode takes these three layouts, sides that are not powers of two, and an alpha flag,
// where Mipbake mode refuses the last two.
TEST(DecodeReply, GoodNativeReplies)
{
    const struct {
        FREE_IMAGE_TYPE type;
        uint32_t bpp;
    } layouts[] = {{FIT_BITMAP, 32}, {FIT_RGBA16, 64}, {FIT_RGBAF, 128}};
    for (const auto& layout : layouts) {
        ReplyBuilder builder;
        builder.Native(layout.type, layout.bpp, 3, 5).header.hadAlpha = 1;
        DecodedImage image;
        ASSERT_TRUE(Read(builder, DecodeMode::Native, image)) << layout.bpp;
        EXPECT_EQ(FreeImage_GetImageType(image.bitmap.get()), layout.type);
        EXPECT_EQ(FreeImage_GetBPP(image.bitmap.get()), layout.bpp);
        EXPECT_TRUE(image.hadAlpha);
    }
}

TEST(DecodeReply, RefusalsCarryTheirSides)
{
    DecodedImage image;
    // A well-formed refusal is read successfully: the return value says that the reply made sense,
    // and the status says why there is no image. 32768 is above the side limit of 16384, so the
    // claimed reason agrees with the sides, as the reader demands.
    ASSERT_TRUE(Read(ReplyBuilder().Refusal(DecodeStatus::SidesTooLarge, 32768, 8), DecodeMode::Mipbake, image));
    EXPECT_EQ(image.status, DecodeStatus::SidesTooLarge);
    EXPECT_EQ(image.width, 32768u);
    EXPECT_FALSE(image.bitmap);
    // The width 8 is a power of two and the height 6 is not, which matches the status.
    ASSERT_TRUE(Read(ReplyBuilder().Refusal(DecodeStatus::HeightNotPowerOfTwo, 8, 6), DecodeMode::Mipbake, image));
    EXPECT_EQ(image.height, 6u);
    // This status belongs to Native mode; the same refusal in Mipbake mode counts as malformed.
    ASSERT_TRUE(Read(ReplyBuilder().Refusal(DecodeStatus::UnsupportedType, 8, 6), DecodeMode::Native, image));
}

// Each case damages a reply that is otherwise good. Where the pixel count grows by 3, the builder
// also writes 27 bytes, so only the disagreement with the 4x2 sides gives it away. The case of a
// native image with 24 bits damages nothing: the default reply is good for Mipbake mode and wrong
// for Native. Refusals are checked against their own sides, so a claim of too large sides with
// 16384x16384 is rejected.
TEST(DecodeReply, MalformedRepliesAreRefused)
{
    const struct {
        const char* what;
        DecodeMode mode;
        std::function<void(ReplyBuilder&)> damage;
    } cases[] = {
        {"magic", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.header.magic ^= 1; }},
        {"version", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.header.version = 2; }},
        {"reserved", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.header.reserved = 1; }},
        {"status beyond the last", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.header.status = 9; }},
        {"pixels missing", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.pixelAdjustment = -1; }},
        {"byte after the end", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.trailing = {0}; }},
        {"pixel count not the sides'", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.header.pixelBytes += 3; }},
        {"zero width", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.header.width = 0; }},
        {"side above the limit", DecodeMode::Native,
         [](ReplyBuilder& b) { b.Native(FIT_BITMAP, 32, 16385, 1); }},
        {"huge pixel count", DecodeMode::Native,
         [](ReplyBuilder& b) { b.Native(FIT_RGBAF, 128, 16384, 16384).header.pixelBytes = UINT64_MAX; }},
        {"mipbake image not a power of two", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.header.width = 3; }},
        {"mipbake image with alpha", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.header.hadAlpha = 1; }},
        {"mipbake image of 32 bits", DecodeMode::Mipbake,
         [](ReplyBuilder& b) { b.Native(FIT_BITMAP, 32, 4, 2); }},
        {"native image of 24 bits", DecodeMode::Native, [](ReplyBuilder&) {}},
        {"native type with the wrong depth", DecodeMode::Native,
         [](ReplyBuilder& b) { b.Native(FIT_RGBA16, 128, 2, 2); }},
        {"native type not sent", DecodeMode::Native, [](ReplyBuilder& b) { b.Native(FIT_DOUBLE, 64, 2, 2); }},
        {"alpha flag not 0 or 1", DecodeMode::Native,
         [](ReplyBuilder& b) { b.Native(FIT_BITMAP, 32, 2, 2).header.hadAlpha = 2; }},
        {"refusal with pixels", DecodeMode::Mipbake,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::Unreadable, 0, 0).header.pixelBytes = 4; }},
        {"sides too large that are not", DecodeMode::Mipbake,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::SidesTooLarge, 16384, 16384); }},
        {"width not a power of two that is", DecodeMode::Mipbake,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::WidthNotPowerOfTwo, 8, 8); }},
        {"mipbake refusal in native mode", DecodeMode::Native,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::Transparent, 8, 8); }},
        {"native refusal in mipbake mode", DecodeMode::Mipbake,
         [](ReplyBuilder& b) { b.Refusal(DecodeStatus::UnsupportedType, 8, 8); }},
        {"too many messages", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.header.messageCount = 257; }},
        {"message count beyond the records", DecodeMode::Mipbake,
         [](ReplyBuilder& b) { b.messages = {{FIF_PNG, "a"}}, b.header.messageCount = 2; }},
        {"message too long", DecodeMode::Mipbake,
         [](ReplyBuilder& b) { b.messages = {{FIF_PNG, std::string(4097, 'x')}}; }},
        {"message of an unknown format", DecodeMode::Mipbake,
         [](ReplyBuilder& b) { b.messages = {{FreeImage_GetFIFCount(), "a"}}; }},
        {"message of a negative format", DecodeMode::Mipbake, [](ReplyBuilder& b) { b.messages = {{-2, "a"}}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplyBuilder builder;
        // Set before the damage is applied, so a case can replace the list. In the other cases a
        // valid message precedes the fault, and the reader must not hand it over once the reply
        // proves bad.
        builder.messages = {{FIF_PNG, "kept only when well-formed"}};
        c.damage(builder);
        DecodedImage image;
        EXPECT_FALSE(Read(builder, c.mode, image));
        // Whatever the fault, the caller gets the same result: Unreadable, no bitmap and no
        // messages, even if the damaged header carried another status.
        EXPECT_EQ(image.status, DecodeStatus::Unreadable);
        EXPECT_FALSE(image.bitmap);
        EXPECT_TRUE(image.messages.empty());
    }
}

// The reply holds a message as well as pixels, so the cuts fall inside the header, the record's
// format and length, its text and the pixel data. The loop starts with an empty reply and stops
// one byte short of the whole one, which would be accepted.
TEST(DecodeReply, EveryCutOfAGoodReplyIsRefused)
{
    ReplyBuilder builder;
    builder.messages = {{FIF_PNG, "message"}};
    const std::vector<uint8_t> bytes = builder.Bytes();
    for (size_t keep = 0; keep < bytes.size(); ++keep) {
        MemoryReplySource source(bytes.data(), keep);
        DecodedImage image;
        EXPECT_FALSE(ReadDecodeReply(source, DecodeMode::Mipbake, image)) << keep;
    }
}

}  // namespace
