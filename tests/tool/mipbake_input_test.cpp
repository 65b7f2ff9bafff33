// Loading and checking the input image: what mipbake accepts and how it refuses the rest.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"

namespace {

std::string VersionLine() { return std::string("Built using Freeimage version: ") + FreeImage_GetVersion() + "\n"; }

uint8_t HalfAlpha(uint32_t, uint32_t) { return 128; }
uint8_t OpaqueAlpha(uint32_t, uint32_t) { return 255; }
// Opaque except a single pixel.
uint8_t OnePixelTranslucent(uint32_t x, uint32_t y) { return x == 3 && y == 5 ? 254 : 255; }

// Runs mipbake on dir/name into dir/out and expects a refusal before any output exists.
void ExpectRefused(const MipbakeTempDir& dir, const std::string& name, const std::string& message)
{
    const std::string input = dir.File(name);
    const MipbakeRun run = RunMipbake({input, dir.File("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, VersionLine());
    EXPECT_EQ(run.err, "mipbake: " + input + ": " + message);
    for (const std::string& entry : dir.Entries()) EXPECT_NE(entry.rfind("out", 0), 0u) << entry << " left behind";
}

TEST(MipbakeInput, SidesMustBePowersOfTwo)
{
    MipbakeTempDir dir;
    SaveRgbPng(dir.File("6x8.png"), 6, 8, DetailedPattern);
    SaveRgbPng(dir.File("8x6.png"), 8, 6, DetailedPattern);
    SaveRgbPng(dir.File("3x3.png"), 3, 3, DetailedPattern);
    SaveRgbPng(dir.File("12x16.png"), 12, 16, DetailedPattern);
    ExpectRefused(dir, "6x8.png", "Image width must be a power of 2 (was 6)");
    ExpectRefused(dir, "8x6.png", "Image height must be a power of 2 (was 6)");
    ExpectRefused(dir, "3x3.png", "Image width must be a power of 2 (was 3)");
    ExpectRefused(dir, "12x16.png", "Image width must be a power of 2 (was 12)");
}

TEST(MipbakeInput, RealAlphaIsRefused)
{
    MipbakeTempDir dir;
    SaveRgbaPng(dir.File("half.png"), 8, 8, DetailedPattern, HalfAlpha);
    SaveRgbaPng(dir.File("one.png"), 8, 8, DetailedPattern, OnePixelTranslucent);
    SavePalettisedPng(dir.File("trns.png"), 8, 8, {{255, 0, 0}, {0, 255, 0}},
                      [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x % 2); }, {255, 0});
    ExpectRefused(dir, "half.png", "Transparent images not supported");
    ExpectRefused(dir, "one.png", "Transparent images not supported");
    ExpectRefused(dir, "trns.png", "Transparent images not supported");
}

TEST(MipbakeInput, SideChecksComeBeforeTheTransparencyCheck)
{
    MipbakeTempDir dir;
    SaveRgbaPng(dir.File("6x8a.png"), 6, 8, DetailedPattern, HalfAlpha);
    ExpectRefused(dir, "6x8a.png", "Image width must be a power of 2 (was 6)");
}

TEST(MipbakeInput, ImagesThatCannotBeMadeRgbAreRefused)
{
    MipbakeTempDir dir;
    // 16-bit greyscale has no 24-bit conversion in FreeImage.
    FIBITMAP* grey16 = FreeImage_AllocateT(FIT_UINT16, 8, 8, 16);
    ASSERT_NE(grey16, nullptr);
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, grey16, dir.File("grey16.png").c_str(), 0));
    FreeImage_Unload(grey16);
    ExpectRefused(dir, "grey16.png", "Image must be RGB (I tried to convert it, but didn't succed(?))");
}

TEST(MipbakeInput, UnreadableInputs)
{
    MipbakeTempDir dir;
    WriteFileBytes(dir.File("notes.txt"), "this is not an image\n");
    WriteFileBytes(dir.File("fake.png"), "this is not a PNG either\n");
    WriteFileBytes(dir.File("empty"), "");

    struct Case {
        std::string input;
        std::string freeImageOutput;  // what FreeImage's message callback adds to standard output
    };
    const std::vector<Case> cases = {
        {dir.File("notes.txt"), ""},
        {dir.File("empty"), ""},
        {dir.File("does-not-exist"), ""},
        {dir.File("does-not-exist.png"),
         "\n*** PNG Format\nFreeImage_Load: failed to open file " + dir.File("does-not-exist.png") + " ***\n"},
        {dir.path(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const MipbakeRun run = RunMipbake({c.input, dir.File("out")});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, VersionLine() + c.freeImageOutput);
        EXPECT_EQ(run.err, "mipbake: unable to load image " + c.input);
    }

    // Named like a PNG, but FreeImage finds no PNG inside: its PNG reader
    // complains through the message callback.
    const MipbakeRun fake = RunMipbake({dir.File("fake.png"), dir.File("out")});
    EXPECT_EQ(fake.status, 1);
    EXPECT_EQ(fake.err, "mipbake: unable to load image " + dir.File("fake.png"));
    EXPECT_EQ(fake.out.rfind(VersionLine(), 0), 0u) << fake.out;

    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"empty", "fake.png", "notes.txt"}));
}

TEST(MipbakeInput, TruncatedImageShowsFreeImagesMessage)
{
    MipbakeTempDir dir;
    SaveRgbPng(dir.File("full.png"), 64, 64, DetailedPattern);
    std::vector<uint8_t> bytes = ReadFileBytes(dir.File("full.png"));
    bytes.resize(bytes.size() / 2);
    WriteFileBytes(dir.File("cut.png"), std::string(bytes.begin(), bytes.end()));

    const MipbakeRun run = RunMipbake({dir.File("cut.png"), dir.File("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "mipbake: unable to load image " + dir.File("cut.png"));
    const std::string prefix = VersionLine() + "\n*** PNG Format\n";
    EXPECT_EQ(run.out.rfind(prefix, 0), 0u) << run.out;
    EXPECT_GT(run.out.size(), prefix.size() + 5);
    EXPECT_EQ(run.out.substr(run.out.size() - 5), " ***\n") << run.out;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"cut.png", "full.png"}));
}

struct AcceptedCase {
    const char* label;
    std::function<void(const std::string&)> save;
};

// Depths other than 24 are converted before the checks; the "Loaded" line then says 24bpp.
TEST(MipbakeInput, OtherDepthsAreConvertedTo24Bits)
{
    const std::vector<AcceptedCase> cases = {
        {"rgb24", [](const std::string& p) { SaveRgbPng(p, 8, 4, DetailedPattern); }},
        {"rgba32-opaque", [](const std::string& p) { SaveRgbaPng(p, 8, 4, DetailedPattern, OpaqueAlpha); }},
        {"palettised",
         [](const std::string& p) {
             SavePalettisedPng(p, 8, 4, {{10, 20, 30}, {200, 100, 50}, {0, 255, 128}},
                               [](uint32_t x, uint32_t y) { return static_cast<uint8_t>((x + y) % 3); });
         }},
        {"greyscale", [](const std::string& p) {
             SavePalettisedPng(p, 8, 4, {}, [](uint32_t x, uint32_t y) { return static_cast<uint8_t>(x * 30 + y); });
         }},
    };
    for (const AcceptedCase& c : cases) {
        SCOPED_TRACE(c.label);
        MipbakeTempDir dir;
        const std::string input = dir.File(std::string(c.label) + ".png");
        c.save(input);
        const MipbakeRun run = RunMipbake({input, dir.File("out")});
        const std::string loaded = VersionLine() + "mipbake: Loaded " + input + ": 8x4 24bpp\n";
        EXPECT_EQ(run.out.substr(0, loaded.size()), loaded);
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

}  // namespace
