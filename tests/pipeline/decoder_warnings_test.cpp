// The decoder's messages as console lines: split, escaped, without repeats
// or libtiff's tag noise, and capped.
#include <gtest/gtest.h>

#include "DecoderWarnings.h"

TEST(DecoderWarnings, LinesAreSplitEscapedDedupedAndCapped)
{
    DecodedImage image;
    image.messages = {{FIF_JPEG, "Premature end of JPEG file"},
                      {FIF_PNG, "two\nlines \r\n"},
                      {FIF_PNG, "\x1b]0;title\x07 and \xC2\x9B"},
                      {FIF_JPEG, "Premature end of JPEG file"}};
    image.diagnostics = "TIFFFieldWithTag: Internal error, unknown tag 0x829a.\nTIFFReadDirectory: Warning, odd\n";
    EXPECT_EQ(DecoderWarnings(image),
              (std::vector<std::string>{"Premature end of JPEG file", "two", "lines",
                                        "\\x1B]0;title\\x07 and \\xC2\\x9B", "TIFFReadDirectory: Warning, odd"}));

    DecodedImage noisy;
    for (int i = 0; i < 30; ++i) noisy.messages.push_back({FIF_TIFF, "warning " + std::to_string(i)});
    const std::vector<std::string> lines = DecoderWarnings(noisy);
    ASSERT_EQ(lines.size(), kMaxShownWarnings);
    EXPECT_EQ(lines[kMaxShownWarnings - 2], "warning 18");
    EXPECT_EQ(lines.back(), "(11 more)");

    EXPECT_EQ(WithIndentedDetails("texconv: a.jpg: unable to load image", {"x", "y"}),
              "texconv: a.jpg: unable to load image\n  x\n  y");
}
