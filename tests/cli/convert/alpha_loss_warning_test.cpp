// The warning for an image whose transparency the chosen format drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "AlphaLossWarning.h"
#include "mipbake_run.h"
#include "texconv/formatnames.h"
#include "texconv_run.h"

TEST(AlphaLossWarning, EveryFormatThatKeepsNoAlphaWarnsForTransparentImagesOnly)
{
    // Every format, by whether it keeps alpha: a new format must be added here.
    const std::map<std::string, bool> keepsAlpha = {
        {"rgba8", true},     {"rgba16", true},    {"rgba32f", true},   {"bc1", false},      {"bc2", true},
        {"bc3", true},       {"bc3-xgbr", false}, {"bc3-rxbg", false}, {"bc3-rbxg", false}, {"bc3-xrbg", false},
        {"bc3-rgxb", false}, {"bc3-xgxr", false}, {"bc4", false},      {"bc5-gr", false},   {"bc5", false},
        {"bc3-rg", false},   {"bc7", true},       {"rgba16f", true},   {"bc6h", false},     {"bc6h-sf", false}};
    // The ASTC formats keep alpha in every footprint and kind.
    int32_t format = 0;
    for (; format < FormatASTC4x4; ++format) {
        const std::string name = GetTextureFormatName(format);
        ASSERT_EQ(keepsAlpha.count(name), 1u) << "format " << name << " is not in the table";
        const std::string expected = keepsAlpha.at(name) ? "" : "texconv: leaves.png: has transparency; " + name +
                                                                     " keeps no alpha (use bc3/bc7 to keep it)";
        EXPECT_EQ(AlphaLossWarning("leaves.png", format, true, false), expected);
        EXPECT_EQ(AlphaLossWarning("leaves.png", format, false, false), "") << name;
    }
    EXPECT_EQ(static_cast<size_t>(format), keepsAlpha.size());
    // bc1 with one-bit alpha keeps it.
    EXPECT_EQ(AlphaLossWarning("leaves.png", FormatBC1, true, true), "");
}

TEST(AlphaLossWarning, ConvertPrintsOneLinePerTransparentFileUnlessQuiet)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("leaves.png"), 8, 8, ddstest::Pixels(64, {30, 160, 40, 0}));
    ddstest::SavePng(dir.File("rock.png"), 8, 8, ddstest::Pixels(64, {90, 90, 90, 255}));
    const std::vector<std::string> inputs = {dir.File("leaves.png"), dir.File("rock.png")};
    const std::string warning =
        "texconv: " + dir.File("leaves.png") + ": has transparency; bc5 keeps no alpha (use bc3/bc7 to keep it)\n";
    struct Case {
        std::vector<std::string> options;
        std::string err;
        size_t outLines;
    };
    const std::vector<Case> cases = {
        {{"-f", "bc5"}, warning, 0},
        {{"-f", "bc5", "-v"}, warning, 2},
        {{"-f", "bc5", "-q"}, "", 0},
        {{"-f", "bc3"}, "", 0},
        {{}, "", 0},  // bc3 chosen for the transparent one
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"convert", "-o", dir.File("out/")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), inputs.begin(), inputs.end());
        const ProgramRun run = RunTexconv(args);
        const std::string what = ::testing::PrintToString(c.options);
        EXPECT_EQ(run.status, 0) << what << run.err;
        EXPECT_EQ(run.err, c.err) << what;
        EXPECT_EQ(static_cast<size_t>(std::count(run.out.begin(), run.out.end(), '\n')), c.outLines) << what;
    }
}

// A cube map, array or volume warns once for each transparent input file: a
// picture or panorama that holds every face, and a DDS file of several images,
// count as one.
TEST(AlphaLossWarning, KindBuildsWarnOnceForEachTransparentFile)
{
    MipbakeTempDir dir;
    const std::string leaves = dir.File("leaves.png"), rock = dir.File("rock.png"), panorama = dir.File("pano.png");
    ddstest::SavePng(leaves, 8, 8, ddstest::Pixels(64, {30, 160, 40, 0}));
    ddstest::SavePng(rock, 8, 8, ddstest::Pixels(64, {90, 90, 90, 255}));
    ddstest::SavePng(panorama, 16, 8, ddstest::Pixels(128, {30, 160, 40, 100}));
    const std::string layers = dir.File("layers.dds");
    ASSERT_EQ(RunTexconv({"convert", "--array", "-f", "rgba8", leaves, leaves, "-o", layers}).status, 0);
    const auto warning = [](const std::string& input, const std::string& format) {
        return "texconv: " + input + ": has transparency; " + format + " keeps no alpha (use bc3/bc7 to keep it)\n";
    };
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--array", "-f", "bc1", leaves, rock, leaves}, warning(leaves, "bc1")},
        {{"--volume", "-f", "bc4", rock, leaves}, warning(leaves, "bc4")},
        {{"--cube-from-latlong", "4", "-f", "bc5", panorama}, warning(panorama, "bc5")},
        {{"-f", "bc1", layers}, warning(layers, "bc1")},
        {{"--array", "-f", "bc1", "--alpha-threshold", "128", leaves, rock}, ""},
        {{"--array", "-f", "bc7", leaves, rock}, ""},
        {{"--array", leaves, rock}, ""},  // bc3 chosen
        {{"--array", "-q", "-f", "bc1", leaves, rock}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"convert", "-o", dir.File("out.dds")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = RunTexconv(args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, 0) << what << run.err;
        EXPECT_EQ(run.err, c.err) << what;
    }
}
