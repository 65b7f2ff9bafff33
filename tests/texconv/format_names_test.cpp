// The formats' short names: the agreed table, case-insensitive lookup,
// summaries, and what unknown values and names give.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "texconv/formatnames.h"

namespace {

// A name's position here is its format's numeric value, so the order must follow the constants:
// index 0 is FormatRGBA8, and index 16, "bc7", is FormatBC7.
const char* const kNames[] = {"rgba8",    "rgba16",   "rgba32f",  "bc1",      "bc2",    "bc3",
                              "bc3-xgbr", "bc3-rxbg", "bc3-rbxg", "bc3-xrbg", "bc3-rgxb", "bc3-xgxr",
                              "bc4",      "bc5-gr",   "bc5",      "bc3-rg",   "bc7"};

TEST(FormatNames, EveryFormatHasItsNameAndASummary)
{
    std::set<std::string> summaries;
    for (int32_t format = FormatRGBA8; format <= FormatBC7; ++format) {
        ASSERT_NE(GetTextureFormatName(format), nullptr) << format;
        EXPECT_STREQ(GetTextureFormatName(format), kNames[format]);
        EXPECT_EQ(FindTextureFormat(kNames[format]), format);
        const char* summary = GetTextureFormatSummary(format);
        // This has to stop the test, because building a std::string from a null pointer below is
        // undefined.
        ASSERT_NE(summary, nullptr) << format;
        EXPECT_EQ(std::string(summary).find('\n'), std::string::npos);
        summaries.insert(summary);
    }
    // The set drops duplicates, so 17 entries mean that no two formats share a summary.
    EXPECT_EQ(summaries.size(), 17u);
    EXPECT_EQ(FindTextureFormat("bc5"), FormatBC5RG);
    EXPECT_EQ(FindTextureFormat("bc5-gr"), FormatBC5GR);
    EXPECT_EQ(FindTextureFormat("bc3-rg"), FormatBC3TwoChannel);
}

TEST(FormatNames, LookupIgnoresCase)
{
    EXPECT_EQ(FindTextureFormat("BC1"), FormatBC1);
    EXPECT_EQ(FindTextureFormat("Bc3-XgBr"), FormatBC3xGBR);
    EXPECT_EQ(FindTextureFormat("RGBA32F"), FormatRGBAFloat);
}

TEST(FormatNames, UnknownValuesAndNames)
{
    for (int32_t format : {-1, 1000}) {
        EXPECT_EQ(GetTextureFormatName(format), nullptr) << format;
        EXPECT_EQ(GetTextureFormatSummary(format), nullptr) << format;
    }
    // Near misses: spaces are not trimmed, a prefix such as "bc" is not enough, the hyphen of
    // "bc5-gr" counts, and bytes outside ASCII after a valid name spoil it.
    for (const char* name : {"", "bc", "bc1 ", " bc1", "bc6", "bc5gr", "rgba", "bc1\xC3\xA9"})
        EXPECT_EQ(FindTextureFormat(name), -1) << name;
    EXPECT_EQ(FindTextureFormat(nullptr), -1);
}

}  // namespace
