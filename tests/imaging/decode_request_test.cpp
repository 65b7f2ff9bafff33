// The text form in which the decoder helper receives its requirements: the
// exact words written for each requirement, and every other text refused.
#include <gtest/gtest.h>

#include <string>

#include "DecodeRequirements.h"
#include "ImageDecoder.h"

namespace {

// Checks the one-line text that carries decode requirements to the helper, in both directions.
// FormatDecodeRequest must give the exact words and ParseDecodeRequest must read them back to
// equal requirements. A text that differs in any detail tried here is refused and leaves the
// target untouched. Requirements out of range are stopped earlier, by AreValidRequirements and by
// DecodeImageFile.
DecodeRequirements Requirements(PixelLayout layout, SampleValues values, uint32_t maxSide, uint64_t maxPixels,
                                bool powerOfTwo, bool opaque)
{
    DecodeRequirements requirements;
    requirements.layout = layout;
    requirements.values = values;
    requirements.maxSide = maxSide;
    requirements.maxPixels = maxPixels;
    requirements.powerOfTwoSides = powerOfTwo;
    requirements.opaque = opaque;
    return requirements;
}

const char* const kMipbakeText =
    "v2 layout=rgb24 values=reader max-side=16384 max-pixels=1073741823 power-of-two=1 opaque=1";

TEST(DecodeRequest, TextFormOfEachRequirement)
{
    const struct {
        DecodeRequirements requirements;
        const char* text;
    } cases[] = {
        {DecodeRequirements(),
         "v2 layout=native values=stored max-side=16384 max-pixels=18446744073709551615 power-of-two=0 opaque=0"},
        {Requirements(PixelLayout::Rgb24, SampleValues::ReaderDefaults, 16384, 1073741823, true, true), kMipbakeText},
        {Requirements(PixelLayout::Native, SampleValues::ReaderDefaults, 1, 1, false, true),
         "v2 layout=native values=reader max-side=1 max-pixels=1 power-of-two=0 opaque=1"},
        {Requirements(PixelLayout::Rgb24, SampleValues::Stored, 4096, 10000000, true, false),
         "v2 layout=rgb24 values=stored max-side=4096 max-pixels=10000000 power-of-two=1 opaque=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDecodeRequest(c.requirements), c.text);
        // Starts from values that each differ from at least one case, so a field the parser forgot
        // to set would show. The limit 7 appears in none of them.
        DecodeRequirements parsed = Requirements(PixelLayout::Rgb24, SampleValues::Stored, 7, 7, true, true);
        ASSERT_TRUE(ParseDecodeRequest(c.text, parsed));
        EXPECT_TRUE(parsed == c.requirements);
    }
}

TEST(DecodeRequest, AnythingButTheExactFormIsRefused)
{
    const std::string good = kMipbakeText;
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        // Changes the first match only. If the searched words are not in the good text, find
        // returns npos and replace throws, so a mistyped case fails instead of passing unnoticed.
        return text.replace(text.find(from), from.size(), to);
    };
    // Near misses, most of them one change away from the good text. Replacing "reader" by "stored
    // " leaves a valid word followed by two spaces, and 18446744073709551616 is 2^64, one more
    // than 64 bits hold.
    const std::string refused[] = {
        "",
        "mipbake",
        "native",
        replaced("v2", "v1"),
        replaced("v2", "v02"),
        replaced("v2", "V2"),
        good + " ",
        " " + good,
        good + " opaque=1",
        replaced(" values=reader", ""),
        replaced("layout=rgb24 values=reader", "values=reader layout=rgb24"),
        replaced("rgb24", "RGB24"),
        replaced("rgb24", "rgb32"),
        replaced("reader", "stored "),
        replaced("max-side=16384", "max-side=16385"),
        replaced("max-side=16384", "max-side=0"),
        replaced("max-side=16384", "max-side=016384"),
        replaced("max-side=16384", "max-side=+16384"),
        replaced("max-side=16384", "max-side=4294983680"),  // 16384 + 2^32
        replaced("max-pixels=1073741823", "max-pixels=0"),
        replaced("max-pixels=1073741823", "max-pixels=18446744073709551616"),
        replaced("max-pixels=1073741823", "max-pixels=-1"),
        replaced("max-pixels=1073741823", "max-pixels=1e9"),
        replaced("power-of-two=1", "power-of-two=2"),
        replaced("power-of-two=1", "power-of-two=yes"),
        replaced("opaque=1", "opaque=01"),
        replaced("opaque=1", "opaque="),
        good.substr(0, good.size() - 1),
        std::string(good).replace(good.find('='), 1, " "),
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        DecodeRequirements parsed;
        // The text form names every requirement, so comparing it before and after covers all the
        // fields at once.
        const std::string before = FormatDecodeRequest(parsed);
        EXPECT_FALSE(ParseDecodeRequest(text.c_str(), parsed));
        EXPECT_EQ(FormatDecodeRequest(parsed), before);  // left as it was
    }
    DecodeRequirements parsed;
    // The unaltered text parses, so the refusals above come from the changes made to it.
    EXPECT_TRUE(ParseDecodeRequest(good.c_str(), parsed));
}

TEST(DecodeRequest, RequirementsOutOfRangeAreNotSent)
{
    const DecodeRequirements base;
    // Each copy gets a single bad field, so no case can be refused on account of another.
    DecodeRequirements cases[5] = {base, base, base, base, base};
    cases[0].maxSide = 0;
    cases[1].maxSide = kMaxImageSide + 1;
    cases[2].maxPixels = 0;
    // The cast puts a number into the enum that names no layout, which the compiler lets through.
    cases[3].layout = static_cast<PixelLayout>(2);
    cases[4].values = static_cast<SampleValues>(2);
    for (const DecodeRequirements& requirements : cases) {
        EXPECT_FALSE(AreValidRequirements(requirements));
        // Refused before any helper is started.
        const DecodedImage decoded = DecodeImageFile(0, "image.png", requirements);
        EXPECT_EQ(decoded.status, DecodeStatus::Unreadable);
        // Unreadable alone would look like a file that cannot be decoded; the failure text tells
        // the two apart.
        EXPECT_FALSE(decoded.decoderFailure.empty());
    }
    // The defaults are valid, so each refusal above is due to its one changed field.
    EXPECT_TRUE(AreValidRequirements(base));
}

}  // namespace
