// --premultiply: the levels are a plain filter of the premultiplied colour,
// and every output says that its colour is premultiplied, in the way its
// container defines (DXT2/DXT4, the DX10 alpha mode, the KTX2 descriptor's
// flag), so that other readers and `texconv info` know.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "mipbake_run.h"
#include "texconv_run.h"

namespace {

// Header offsets by the DDS definition: the FourCC at 84, the DX10
// extension's DXGI format at 128 and its miscFlags2 (alpha mode) at 144.
constexpr size_t kFourCCOffset = 84;
constexpr size_t kDxgiFormatOffset = 128;
constexpr size_t kAlphaModeOffset = 144;
constexpr uint32_t kAlphaModePremultiplied = 2;

// KTX2: dfdByteOffset at 48; the basic block follows the descriptor's
// 4-byte total size, and its flags are the block's byte 11.
constexpr size_t kDfdOffsetField = 48;
constexpr size_t kDfdFlagsByte = 4 + 11;
constexpr uint8_t kDfdFlagPremultiplied = 1;

// A 4x4 image: the top-left 2x2 opaque white, the rest transparent black.
ddstest::Pixels CornerImage()
{
    ddstest::Pixels pixels(16, {0, 0, 0, 0});
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) pixels[static_cast<size_t>(y * 4 + x)] = {255, 255, 255, 255};
    }
    return pixels;
}

void Convert(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"convert"};
    all.insert(all.end(), args.begin(), args.end());
    const ProgramRun run = RunTexconv(all);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
}

ddstest::Pixels Rgba8Level(const ParsedDds& dds, uint32_t level)
{
    const ddstest::Level stored{dds.info.Levels[level].Width, dds.info.Levels[level].Height, dds.Level(level)};
    return ddstest::DecodeLevel(FormatRGBA8, stored);
}

}  // namespace

TEST(ConvertPremultiplied, LevelsAreAPlainFilterOfThePremultipliedColour)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 4, 4, CornerImage());
    // The 1x1 level averages one white pixel with three transparent black
    // ones: a quarter of white, a quarter of alpha.
    for (const char* filter : {"box", "bilinear"}) {
        SCOPED_TRACE(filter);
        Convert({dir.File("in.png"), "--premultiply", "-r", filter, "-f", "rgba8", "-o", dir.File("out.dds")});
        const ParsedDds dds = ReadDds(dir.File("out.dds"));
        ASSERT_EQ(dds.info.LevelCount, 3u);
        const ddstest::Pixels last = Rgba8Level(dds, 2);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(last[0][c], 64, 1) << c;
        EXPECT_EQ(last[0][0], last[0][3]);
        // Colour never exceeds alpha in premultiplied levels.
        for (uint32_t level = 1; level < 3; ++level) {
            for (const auto& pixel : Rgba8Level(dds, level)) {
                for (int c = 0; c < 3; ++c) EXPECT_LE(pixel[c], pixel[3]) << "level " << level;
            }
        }
    }
    // --resize filters the premultiplied image the same way.
    Convert({dir.File("in.png"), "--premultiply", "--resize", "1x1", "-r", "box", "-f", "rgba8", "-o",
             dir.File("resized.dds")});
    const ddstest::Pixels resized = Rgba8Level(ReadDds(dir.File("resized.dds")), 0);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(resized[0][c], 64, 1) << c;
    // Without --premultiply the colour stays straight (weighted by alpha).
    Convert({dir.File("in.png"), "-r", "box", "-f", "rgba8", "-o", dir.File("straight.dds")});
    const ddstest::Pixels straight = Rgba8Level(ReadDds(dir.File("straight.dds")), 2);
    EXPECT_EQ(straight[0][0], 255);
    EXPECT_NEAR(straight[0][3], 64, 1);
}

TEST(ConvertPremultiplied, ArrayLayersAreFilteredAsTheImageAlone)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 4, 4, CornerImage());
    // Layer 0's 1x1 level, as for the image alone: a quarter of white, a
    // quarter of alpha (weighting the premultiplied colour by alpha again
    // would give it full white).
    Convert({"--array", dir.File("in.png"), dir.File("in.png"), "--premultiply", "-r", "box", "-f", "rgba8", "-o",
             dir.File("layers.dds")});
    const ParsedDds dds = ReadDds(dir.File("layers.dds"));
    ASSERT_EQ(dds.info.LevelCount, 3u);
    const ddstest::Pixels last = Rgba8Level(dds, 2);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(last[0][c], 64, 1) << c;
}

TEST(ConvertPremultiplied, EveryContainerSaysSo)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 4, 4, CornerImage());
    struct Case {
        std::vector<std::string> options;
        const char* fourCC;  // the legacy FourCC, or DX10
        uint32_t dxgiFormat;    // with DX10
    };
    const Case cases[] = {
        {{"-f", "bc3"}, "DXT4", 0},
        {{"-f", "bc2"}, "DXT2", 0},
        {{"-f", "bc3", "--srgb"}, "DX10", 78},
        {{"-f", "bc7"}, "DX10", 98},
        {{"-f", "rgba8"}, "DX10", 87},
        {{"-f", "bc1", "--alpha-threshold", "128"}, "DX10", 71},
        {{"-f", "rgba16"}, "DX10", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1] + (c.options.size() > 2 ? " " + c.options[2] : ""));
        std::vector<std::string> args = {dir.File("in.png"), "--premultiply", "-o", dir.File("out.dds")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Convert(args);
        const ParsedDds dds = ReadDds(dir.File("out.dds"));
        EXPECT_EQ(ddstest::GetWord(dds.bytes, kFourCCOffset), ddstest::FourCC(c.fourCC));
        if (c.dxgiFormat != 0) {
            EXPECT_EQ(ddstest::GetWord(dds.bytes, kDxgiFormatOffset), c.dxgiFormat);
            EXPECT_EQ(ddstest::GetWord(dds.bytes, kAlphaModeOffset), kAlphaModePremultiplied);
        }
        EXPECT_NE(dds.info.Flags & DDS_FLAG_PREMULTIPLIED, 0u);

        // The same in KTX2: the descriptor's flag.
        args[3] = dir.File("out.ktx2");
        Convert(args);
        const std::vector<uint8_t> ktx2 = ddstest::ReadFileBytes(dir.File("out.ktx2"));
        const uint32_t dfd = ddstest::GetWord(ktx2, kDfdOffsetField);
        ASSERT_LT(dfd + kDfdFlagsByte, ktx2.size());
        EXPECT_EQ(ktx2[dfd + kDfdFlagsByte] & kDfdFlagPremultiplied, kDfdFlagPremultiplied);
    }
    // Files made without --premultiply keep the straight forms, and formats
    // without alpha have nothing to say.
    for (const char* format : {"bc3", "bc4", "bc1"}) {
        SCOPED_TRACE(format);
        std::vector<std::string> args = {dir.File("in.png"), "-f", format, "-o", dir.File("out.dds")};
        if (std::string(format) != "bc3") args.push_back("--premultiply");
        Convert(args);
        const ParsedDds dds = ReadDds(dir.File("out.dds"));
        EXPECT_EQ(dds.info.Flags & DDS_FLAG_PREMULTIPLIED, 0u);
        EXPECT_NE(ddstest::GetWord(dds.bytes, kFourCCOffset), ddstest::FourCC("DX10"));
    }
}

// OpenImageIO treats DXT4 as premultiplied: it hands back the straight colour.
TEST(ConvertPremultiplied, OpenImageIoReadsDxt4AsPremultiplied)
{
    MipbakeTempDir dir;
    // Straight (200, 100, 50) at alpha 128: stored premultiplied, about (100, 50, 25).
    ddstest::SavePng(dir.File("in.png"), 8, 8, ddstest::Pixels(64, {200, 100, 50, 128}));
    Convert({dir.File("in.png"), "--premultiply", "-f", "bc3", "--no-mips", "-o", dir.File("out.dds")});
    const ProgramRun info = RunProgram("/usr/bin/iinfo", {"iinfo", "-v", dir.File("out.dds")}, CurrentEnvironment());
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("compression: \"DXT4\""), std::string::npos) << info.out;
    const ProgramRun stats = RunProgram("/usr/bin/oiiotool", {"oiiotool", dir.File("out.dds"), "--printinfo:stats=1"},
                                        CurrentEnvironment());
    ASSERT_EQ(stats.status, 0) << stats.err;
    const size_t at = stats.out.find("Stats Avg:");
    ASSERT_NE(at, std::string::npos) << stats.out;
    std::istringstream averages(stats.out.substr(at + 10));
    double rgba[4] = {};
    averages >> rgba[0] >> rgba[1] >> rgba[2] >> rgba[3];
    EXPECT_NEAR(rgba[0], 200, 4);
    EXPECT_NEAR(rgba[1], 100, 4);
    EXPECT_NEAR(rgba[2], 50, 4);
    EXPECT_NEAR(rgba[3], 128, 1);
}

TEST(ConvertPremultiplied, InfoShowsTheTag)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 4, 4, CornerImage());
    for (const char* output : {"out.dds", "out.ktx2", "dx10.dds"}) {
        SCOPED_TRACE(output);
        const std::string format = std::string(output) == "dx10.dds" ? "bc7" : "bc3";
        Convert({dir.File("in.png"), "--premultiply", "-f", format, "-o", dir.File(output)});
        const ProgramRun text = RunTexconv({"info", dir.File(output)});
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_NE(text.out.find("  tags:     premultiplied\n"), std::string::npos) << text.out;
        const ProgramRun json = RunTexconv({"info", "--json", dir.File(output)});
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_NE(json.out.find("\"premultiplied\":true"), std::string::npos) << json.out;
    }
    Convert({dir.File("in.png"), "-f", "bc3", "-o", dir.File("plain.dds")});
    const ProgramRun json = RunTexconv({"info", "--json", dir.File("plain.dds")});
    EXPECT_NE(json.out.find("\"premultiplied\":false"), std::string::npos) << json.out;
}
