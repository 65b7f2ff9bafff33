// Loading and checking the input image: what mipbake accepts and how it refuses the rest.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"

namespace {

std::string VersionLine() { return std::string("Built using Freeimage version: ") + FreeImage_GetVersion() + "\n"; }

// An 8x8 image of one colour in a wide pixel type: values on the 0..1 scale
// (16-bit types store them times 65535); alpha only for the RGBA types, and
// only at pixel (3, 5), all others fully opaque.
void SaveWideImage(const std::string& path, FREE_IMAGE_TYPE type, FREE_IMAGE_FORMAT format,
                   const std::vector<float>& colour, float alphaAt35)
{
    FIBITMAP* image = FreeImage_AllocateT(type, 8, 8);
    // A fatal assertion in a helper returns from the helper only; the calling test goes on.
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < 8; ++y) {
        BYTE* row = FreeImage_GetScanLine(image, 7 - y);
        for (int x = 0; x < 8; ++x) {
            std::vector<float> values = colour;
            // Only colours of four values carry alpha. The fourth value passed in is never stored
            // as given: it becomes 1 everywhere except at (3, 5), which takes alphaAt35.
            if (values.size() == 4 && !(x == 3 && y == 5)) values[3] = 1.0f;
            if (values.size() == 4 && x == 3 && y == 5) values[3] = alphaAt35;
            for (size_t c = 0; c < values.size(); ++c) {
                if (type == FIT_UINT16 || type == FIT_RGB16 || type == FIT_RGBA16) {
                    // Components are interleaved, hence the index x * count + c. Adding 0.5 rounds
                    // to the nearest step: 0.25 gives 16383.75, stored as 16384, and 65534/65535
                    // gives 65534, one step below full.
                    reinterpret_cast<WORD*>(row)[x * values.size() + c] = static_cast<WORD>(values[c] * 65535.0f + 0.5f);
                } else {
                    // Floats are stored unchanged, so values outside 0..1 reach the file and can
                    // test the clamping.
                    reinterpret_cast<float*>(row)[x * values.size() + c] = values[c];
                }
            }
        }
    }
    ASSERT_TRUE(FreeImage_Save(format, image, path.c_str(), 0));
    FreeImage_Unload(image);
}

uint8_t HalfAlpha(uint32_t, uint32_t) { return 128; }
uint8_t OpaqueAlpha(uint32_t, uint32_t) { return 255; }
// Opaque except a single pixel.
uint8_t OnePixelTranslucent(uint32_t x, uint32_t y) { return x == 3 && y == 5 ? 254 : 255; }

// Standard error without the lines libtiff prints about the tags it meets.
std::string WithoutLibtiffLines(std::string text)
{
    while (text.rfind("TIFF", 0) == 0 && text.find('\n') != std::string::npos) text.erase(0, text.find('\n') + 1);
    // What remains starts at the first line that does not begin with "TIFF". Such lines further
    // down stay, and so does one without a line end, which also keeps the loop from running
    // forever.
    return text;
}

// Runs mipbake on dir/name into dir/out and expects a refusal before any output exists.
void ExpectRefused(const MipbakeTempDir& dir, const std::string& name, const std::string& message)
{
    const std::string input = dir.File(name);
    const MipbakeRun run = RunMipbake({input, dir.File("out")});
    EXPECT_EQ(run.status, 1);
    // The version line alone, without a "Loaded" line: the refusal comes before the image is
    // reported as loaded.
    EXPECT_EQ(run.out, VersionLine());
    EXPECT_EQ(WithoutLibtiffLines(run.err), "mipbake: " + input + ": " + message);
    // The directory may hold several input images, so only names beginning with "out" count as
    // leftovers. Inputs given to this helper must therefore not begin that way.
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
    // Both sides are wrong here and the width is the one named, so it is checked first.
    ExpectRefused(dir, "3x3.png", "Image width must be a power of 2 (was 3)");
    // 12 divides into whole 4x4 blocks but is still refused: being a multiple of 4 is not enough.
    ExpectRefused(dir, "12x16.png", "Image width must be a power of 2 (was 12)");
}

TEST(MipbakeInput, RealAlphaIsRefused)
{
    MipbakeTempDir dir;
    SaveRgbaPng(dir.File("half.png"), 8, 8, DetailedPattern, HalfAlpha);
    // A single pixel at 254 of 255 is enough for a refusal.
    SaveRgbaPng(dir.File("one.png"), 8, 8, DetailedPattern, OnePixelTranslucent);
    // Here the transparency sits in the palette: entry 0 is opaque and entry 1 fully transparent,
    // which makes the odd columns transparent.
    SavePalettisedPng(dir.File("trns.png"), 8, 8, {{255, 0, 0}, {0, 255, 0}},
                      [](uint32_t x, uint32_t) { return static_cast<uint8_t>(x % 2); }, {255, 0});
    // 16-bit and float alpha count as soon as one pixel is below full.
    SaveWideImage(dir.File("one16.png"), FIT_RGBA16, FIF_PNG, {0.25f, 0.5f, 0.75f, 1.0f}, 65534.0f / 65535.0f);
    // Rounded to 8 bits, both of these alphas would be 255 (0.999 x 255 = 254.7), so they have to
    // be examined at their own precision, before the conversion to 24 bits.
    SaveWideImage(dir.File("onef.exr"), FIT_RGBAF, FIF_EXR, {0.25f, 0.5f, 0.75f, 1.0f}, 0.999f);
    ExpectRefused(dir, "half.png", "Transparent images not supported");
    ExpectRefused(dir, "one.png", "Transparent images not supported");
    ExpectRefused(dir, "trns.png", "Transparent images not supported");
    ExpectRefused(dir, "one16.png", "Transparent images not supported");
    ExpectRefused(dir, "onef.exr", "Transparent images not supported");
}

TEST(MipbakeInput, SideChecksComeBeforeTheTransparencyCheck)
{
    MipbakeTempDir dir;
    // This image breaks two rules, width 6 and alpha 128, and the message tells which check ran
    // first.
    SaveRgbaPng(dir.File("6x8a.png"), 6, 8, DetailedPattern, HalfAlpha);
    ExpectRefused(dir, "6x8a.png", "Image width must be a power of 2 (was 6)");
}

TEST(MipbakeInput, ImagesThatCannotBeMadeRgbAreRefused)
{
    MipbakeTempDir dir;
    // Double and 32-bit integer pixels have no 24-bit form.
    for (const FREE_IMAGE_TYPE type : {FIT_DOUBLE, FIT_UINT32}) {
        // The pixels are left unset, as the refusal depends on the pixel type alone.
        FIBITMAP* image = FreeImage_AllocateT(type, 8, 8);
        ASSERT_NE(image, nullptr);
        // The type's number keeps the two file names apart.
        const std::string name = "type" + std::to_string(type) + ".tif";
        ASSERT_TRUE(FreeImage_Save(FIF_TIFF, image, dir.File(name).c_str(), 0));
        FreeImage_Unload(image);
        ExpectRefused(dir, name, "Image must be RGB (I tried to convert it, but didn't succed(?))");
        std::remove(dir.File(name).c_str());
    }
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
    // Only the missing .png draws a message from FreeImage: its extension names a format, so
    // loading is tried and the open fails. The other inputs give no format to try, by name or by
    // content, and the last one is a directory.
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
    // The reader's own wording is not pinned here, only that it comes after the version line.
    EXPECT_EQ(fake.out.rfind(VersionLine(), 0), 0u) << fake.out;

    // One listing after the last run covers them all, since they share the output base and no run
    // may create a file.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"empty", "fake.png", "notes.txt"}));
}

TEST(MipbakeInput, TruncatedImageShowsFreeImagesMessage)
{
    MipbakeTempDir dir;
    SaveRgbPng(dir.File("full.png"), 64, 64, DetailedPattern);
    std::vector<uint8_t> bytes = ReadFileBytes(dir.File("full.png"));
    // Half of the file keeps the PNG signature and header, so the format is recognised and the
    // failure comes while the pixels are read.
    bytes.resize(bytes.size() / 2);
    WriteFileBytes(dir.File("cut.png"), std::string(bytes.begin(), bytes.end()));

    const MipbakeRun run = RunMipbake({dir.File("cut.png"), dir.File("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "mipbake: unable to load image " + dir.File("cut.png"));
    // The text between this prefix and the closing stars comes from the PNG reader, so only the
    // frame around it is compared.
    const std::string prefix = VersionLine() + "\n*** PNG Format\n";
    EXPECT_EQ(run.out.rfind(prefix, 0), 0u) << run.out;
    // The closing " ***" and its line end take 5 characters; anything beyond them means that the
    // message itself is not empty.
    EXPECT_GT(run.out.size(), prefix.size() + 5);
    EXPECT_EQ(run.out.substr(run.out.size() - 5), " ***\n") << run.out;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"cut.png", "full.png"}));
}

// One way of storing an acceptable image: save writes it to the given path, and label serves as
// both file name and trace text.
struct AcceptedCase {
    const char* label;
    std::function<void(const std::string&)> save;
};

// Depths other than 24 are converted before the checks; the "Loaded" line then says 24bpp.
TEST(MipbakeInput, OtherDepthsAreConvertedTo24Bits)
{
    // The images are 8x4, so both sides pass the power-of-two check, and none has a translucent
    // pixel. The depth is what varies.
    const std::vector<AcceptedCase> cases = {
        {"rgb24", [](const std::string& p) { SaveRgbPng(p, 8, 4, DetailedPattern); }},
        {"rgba32-opaque", [](const std::string& p) { SaveRgbaPng(p, 8, 4, DetailedPattern, OpaqueAlpha); }},
        {"palettised",
         [](const std::string& p) {
             // The index (x + y) % 3 runs through the three colours in diagonal stripes.
             SavePalettisedPng(p, 8, 4, {{10, 20, 30}, {200, 100, 50}, {0, 255, 128}},
                               [](uint32_t x, uint32_t y) { return static_cast<uint8_t>((x + y) % 3); });
         }},
        {"greyscale", [](const std::string& p) {
             // An empty palette stands for greyscale. The largest value is 7 x 30 + 3 = 213, which
             // fits in a byte.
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

// 16-bit and float images: grey, RGB and opaque RGBA are made 24-bit, floats
// clamped to 0..1; every pixel of level 0 then holds the expected bytes.
TEST(MipbakeInput, WideImagesAreConvertedTo24Bits)
{
    // One stored colour and the bytes it must become. The extension in name has to suit format,
    // because the same path is then given to mipbake.
    struct WideCase {
        const char* name;
        FREE_IMAGE_TYPE type;
        FREE_IMAGE_FORMAT format;
        std::vector<float> colour;  // the stored values (grey: one)
        Rgb8 expected;
    };
    // The expected bytes are the values times 255, rounded: 0.25 gives 63.75 and so 64, 0.5 gives
    // 127.5 and so 128, 0.75 gives 191.25 and so 191. Values above 1 end at 255 and those below 0
    // at 0.
    const std::vector<WideCase> cases = {
        {"grey16.png", FIT_UINT16, FIF_PNG, {0.5f}, {128, 128, 128}},
        {"grey16.tif", FIT_UINT16, FIF_TIFF, {0.25f}, {64, 64, 64}},
        {"rgba16.png", FIT_RGBA16, FIF_PNG, {0.25f, 0.5f, 0.75f, 1.0f}, {64, 128, 191}},
        {"grey.tif", FIT_FLOAT, FIF_TIFF, {0.5f}, {128, 128, 128}},
        {"rgb.hdr", FIT_RGBF, FIF_HDR, {3.0f, 0.25f, 0.0f}, {255, 64, 0}},
        {"rgbaf.exr", FIT_RGBAF, FIF_EXR, {-1.0f, 0.5f, 685.5f, 1.0f}, {0, 128, 255}},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.name);
        MipbakeTempDir dir;
        const std::string input = dir.File(c.name);
        // Passing the colour's own alpha for pixel (3, 5) leaves the image uniform and opaque. For
        // colours without alpha the argument has no effect.
        SaveWideImage(input, c.type, c.format, c.colour, c.colour.size() == 4 ? c.colour[3] : 1.0f);
        const MipbakeRun run = RunMipbake({input, dir.File("out")});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string loaded = VersionLine() + "mipbake: Loaded " + input + ": 8x8 24bpp\n";
        EXPECT_EQ(run.out.substr(0, loaded.size()), loaded);
        const MbakFile mbu = ParseMbakFile(ReadFileBytes(dir.File("out.mbu")));
        ASSERT_TRUE(mbu.wellFormed);
        const std::vector<uint8_t>& level = mbu.levels.at(0);
        // 192 bytes: three per pixel with no padding between rows. The loop below relies on this
        // when it reads i + 1 and i + 2.
        ASSERT_EQ(level.size(), 8u * 8 * 3);
        for (size_t i = 0; i < level.size(); i += 3) {
            // The bytes are compared as ints so that a failure prints numbers. It stops at the
            // first wrong pixel, since a wrong conversion would otherwise be reported up to 64
            // times.
            ASSERT_EQ((std::vector<int>{level[i], level[i + 1], level[i + 2]}),
                      (std::vector<int>{c.expected.r, c.expected.g, c.expected.b}))
                << "pixel " << i / 3;
        }
    }
}

}  // namespace
