// Image size limits: sides above 16384 pixels are refused, from the header
// alone where the format's reader can read it, and otherwise right after
// loading; nothing is written for a refused image.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../support/hostile_images.h"
#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"

namespace {

std::string VersionLine() { return std::string("Built using Freeimage version: ") + FreeImage_GetVersion() + "\n"; }

std::string TooLarge(const std::string& input, uint32_t width, uint32_t height)
{
    return "mipbake: " + input + ": Image too large (" + std::to_string(width) + "x" + std::to_string(height) +
           "): sides may be at most 16384 pixels";
}

void ExpectTooLarge(const MipbakeTempDir& dir, const std::string& name, uint32_t width, uint32_t height)
{
    const std::string input = dir.File(name);
    const MipbakeRun run = RunMipbake({input, dir.File("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, VersionLine());
    EXPECT_EQ(run.err, TooLarge(input, width, height));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{name});
}

// Small files whose headers claim huge sides. Decoding them would take
// gigabytes and then fail on the missing data; the header check refuses them
// first, which the size message shows.
TEST(MipbakeLimits, HugeSidesInTheHeaderAreRefusedBeforeDecoding)
{
    struct Case {
        const char* name;
        FREE_IMAGE_FORMAT format;
        std::function<void(ImageBytes&, uint32_t, uint32_t)> setSides;
        uint32_t width, height;
    };
    const std::vector<Case> cases = {
        {"wide.png", FIF_PNG, SetPngSides, 32768, 8},
        {"square.png", FIF_PNG, SetPngSides, 32768, 32768},
        {"beyond-32-bits.png", FIF_PNG, SetPngSides, 0x20000, 0x20000},
        {"tall.bmp", FIF_BMP, SetBmpSides, 8, 65536},
        {"square.bmp", FIF_BMP, SetBmpSides, 1u << 20, 1u << 20},
        {"square.tga", FIF_TARGA, SetTargaSides, 32768, 32768},
        {"just-over.tga", FIF_TARGA, SetTargaSides, 16385, 16},
        {"square.jpg", FIF_JPEG, SetJpegSides, 32768, 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(FreeImage_FIFSupportsNoPixels(c.format));
        MipbakeTempDir dir;
        ImageBytes bytes = EncodeImage(c.format, 8, 8);
        c.setSides(bytes, c.width, c.height);
        WriteFileBytes(dir.File(c.name), AsString(bytes));
        ExpectTooLarge(dir, c.name, c.width, c.height);
    }
}

// GIF's reader cannot read the header alone: the image is checked as soon as it is loaded.
TEST(MipbakeLimits, ImagesWithoutHeaderReadingAreCheckedAfterLoading)
{
    ASSERT_FALSE(FreeImage_FIFSupportsNoPixels(FIF_GIF));
    for (const auto& sides : std::vector<std::pair<uint32_t, uint32_t>>{{32768, 1}, {2, 32768}}) {
        MipbakeTempDir dir;
        WriteFileBytes(dir.File("big.gif"), AsString(EncodeImage(FIF_GIF, sides.first, sides.second, 8)));
        ExpectTooLarge(dir, "big.gif", sides.first, sides.second);
    }
}

TEST(MipbakeLimits, SidesOf16384AreAccepted)
{
    for (const auto& sides : std::vector<std::pair<uint32_t, uint32_t>>{{16384, 1}, {1, 16384}}) {
        MipbakeTempDir dir;
        const std::string input = dir.File("edge.png");
        SaveRgbPng(input, sides.first, sides.second, DetailedPattern);
        const MipbakeRun run = RunMipbake({input, dir.File("out")});
        EXPECT_EQ(run.status, 0) << run.err;
        const MbakFile mbu = ParseMbakFile(ReadFileBytes(dir.File("out.mbu")));
        EXPECT_TRUE(mbu.wellFormed);
        EXPECT_EQ(mbu.width, sides.first);
        EXPECT_EQ(mbu.height, sides.second);
    }
}

}  // namespace
