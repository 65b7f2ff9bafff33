// texconv convert writing DDS files: formats, level chains, the recorded
// recipe, rows stored top first, and the pixels of every input depth.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "MipRecipe.h"
#include "mipbake_run.h"
#include "texconv/formatnames.h"
#include "texconv_run.h"

namespace {

// An asymmetric test picture: every pixel differs from its mirror images.
ddstest::Pixels Picture(uint32_t width, uint32_t height, bool withAlpha)
{
    ddstest::Pixels pixels(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Red rises from left to right and green from top to bottom, each reaching 255 at the
            // last pixel: a width of 6 gives 0, 51, 102 and so on. The inner conditions avoid a
            // division by zero for a side of 1. Alpha stays between 56 and 255, so a picture with
            // alpha has no fully transparent pixel.
            pixels[y * width + x] = {static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)),
                                     static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1)),
                                     static_cast<uint8_t>((x * 37 + y * 91) & 0xFF),
                                     static_cast<uint8_t>(withAlpha ? 255 - (x * 13 + y * 7) % 200 : 255)};
        }
    }
    return pixels;
}

// The library's compression of top-down BGRA pixels.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& bgra, uint32_t width, uint32_t height, int32_t format)
{
    // A copy, because the descriptor takes a pointer to writable data and the argument is const.
    // It has to outlive the conversion below.
    std::vector<uint8_t> source = bgra;
    TextureDesc from = {sizeof(TextureDesc), width, height, 0, FormatRGBA8, static_cast<uint32_t>(source.size()),
                        source.data()};
    // First describes the target without a buffer, to ask for its size; the size and the pointer
    // are filled in once the buffer exists.
    TextureDesc to = {sizeof(TextureDesc), width, height, 0, format, 0, nullptr};
    std::vector<uint8_t> blocks(GetTextureDataSize(&to));
    to.DataSize = static_cast<uint32_t>(blocks.size());
    to.Data = blocks.data();
    EXPECT_EQ(ConvertTexture(&from, &to, nullptr, nullptr, 0, 0), ConvertOk);
    return blocks;
}

// FreeImage's rescale of the picture, as top-down BGRA.
std::vector<uint8_t> Rescaled(const std::string& png, uint32_t width, uint32_t height, FREE_IMAGE_FILTER filter)
{
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, png.c_str(), 0);
    // The picture is brought to 32 bits before it is rescaled, so each row read below has four
    // bytes per pixel whether or not the PNG had alpha.
    FIBITMAP* full = FreeImage_ConvertTo32Bits(loaded);
    FIBITMAP* level = FreeImage_Rescale(full, static_cast<int>(width), static_cast<int>(height), filter);
    std::vector<uint8_t> bgra;
    for (uint32_t y = 0; y < height; ++y) {
        // FreeImage keeps the bottom row first, so row y from the top is scan line height - 1 - y.
        const BYTE* row = FreeImage_GetScanLine(level, static_cast<int>(height - 1 - y));
        bgra.insert(bgra.end(), row, row + width * 4);
    }
    // Each FreeImage call above returned a new bitmap, and all three have to be released.
    FreeImage_Unload(level);
    FreeImage_Unload(full);
    FreeImage_Unload(loaded);
    return bgra;
}

}  // namespace

TEST(ConvertDdsOutput, DefaultFormatFollowsAlphaAndTheChainRunsToOnePixel)
{
    MipbakeTempDir dir;
    struct Case {
        bool alpha;
        int32_t format;
    };
    // A picture with alpha defaults to BC3 and an opaque one to BC1. Both cases use the same file
    // names, so each pass replaces the files of the one before.
    for (const Case& c : {Case{false, FormatBC1}, Case{true, FormatBC3}}) {
        const std::string png = dir.File("in.png");
        ddstest::SavePng(png, 6, 5, Picture(6, 5, c.alpha));
        // Unweighted, so that level 1 is FreeImage's rescale of the 32-bit image.
        const ProgramRun run = RunTexconv({"convert", png, "-o", dir.File("out.dds"), "--no-alpha-weighting"});
        ASSERT_EQ(run.status, 0) << run.err;
        // Without -v a successful conversion prints nothing on either stream.
        EXPECT_EQ(run.out + run.err, "");
        const ParsedDds dds = ReadDds(dir.File("out.dds"));
        EXPECT_EQ(dds.info.Format, c.format);
        // Each side is halved, rounded down and kept at 1 or more, until both are 1: 5 becomes 2,
        // and 3 and 2 both become 1.
        ASSERT_EQ(dds.info.LevelCount, 3u);  // 6x5, 3x2, 1x1
        EXPECT_EQ(dds.info.Levels[1].Width, 3u);
        EXPECT_EQ(dds.info.Levels[1].Height, 2u);
        EXPECT_EQ(dds.info.Levels[2].Width, 1u);
        EXPECT_EQ(dds.info.Levels[2].Height, 1u);
        EXPECT_EQ(dds.info.Flags & DDS_FLAG_SRGB, 0u);

        // Level 0 is the picture itself, top row first; level 1 FreeImage's
        // B-spline rescale of it, as mipbake makes its levels.
        EXPECT_EQ(dds.Level(0), Compress(ToBgra(Picture(6, 5, c.alpha)), 6, 5, c.format));
        // Block compression is lossy, but the expected bytes go through the library's own
        // compressor too, so they can be compared exactly.
        EXPECT_EQ(dds.Level(1), Compress(Rescaled(png, 3, 2, FILTER_BSPLINE), 3, 2, c.format)) << c.alpha;
    }
}

TEST(ConvertDdsOutput, FormatNamesLevelLimitsAndTheRecordedRecipe)
{
    MipbakeTempDir dir;
    const std::string png = dir.File("in.png");
    ddstest::SavePng(png, 64, 16, Picture(64, 16, true));
    struct Case {
        std::vector<std::string> options;
        int32_t format;
        uint32_t levels;
        int filter;
    };
    // Format and filter names are matched without regard to case, and "lancsoz3" selects the same
    // filter as "lanczos3". The longer side of 64 gives a full chain of 7 levels (64, 32, 16, 8,
    // 4, 2, 1), which is why a limit of 16 still yields 7. Rows without -r expect the B-spline
    // filter.
    const std::vector<Case> cases = {
        {{"-f", "BC3-xGbR"}, FormatBC3xGBR, 7, FILTER_BSPLINE},
        {{"-f", "bc5", "-m", "2"}, FormatBC5RG, 2, FILTER_BSPLINE},
        {{"-f", "bc4", "-m", "16", "-r", "BOX"}, FormatBC4, 7, FILTER_BOX},
        {{"-f", "rgba8", "--no-mips", "-r", "lanczos3"}, FormatRGBA8, 1, FILTER_LANCZOS3},
        {{"-f", "bc2", "-r", "lancsoz3"}, FormatBC2, 7, FILTER_LANCZOS3},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"convert", png, "-o", dir.File("out.dds")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = RunTexconv(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const ParsedDds dds = ReadDds(dir.File("out.dds"));
        // Every row starts with -f, so options[1] is the format name and tells the rows apart in a
        // failure.
        EXPECT_EQ(dds.info.Format, c.format) << c.options[1];
        EXPECT_EQ(dds.info.LevelCount, c.levels) << c.options[1];
        // The recipe is stored in the tag words of the DDS, so without the tag there would be
        // nothing to decode below.
        ASSERT_NE(dds.info.Flags & DDS_FLAG_TAG, 0u);
        MipRecipe recipe;
        ASSERT_TRUE(DecodeMipRecipe(dds.info.TagWords, dds.info.TagWordCount, &recipe));
        // The filter is recorded even for the --no-mips row, where only level 0 exists.
        EXPECT_EQ(recipe.filtering.filter, c.filter);
        EXPECT_TRUE(recipe.filtering.alphaWeighting);  // the picture has alpha
        EXPECT_TRUE(recipe.filteredInFloat);
        // This is the format of the input picture, so it is the same in every row whatever the
        // output format.
        EXPECT_EQ(recipe.sourceFormat, FormatRGBA8);
    }
}

TEST(ConvertDdsOutput, RowsAreStoredTopFirstAsPillowReadsThem)
{
    // Four flat quadrants of an 8x8 image survive BC1 exactly enough to tell.
    MipbakeTempDir dir;
    ddstest::Pixels pixels(64);
    const ddstest::Pixels::value_type colours[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (uint32_t y = 0; y < 8; ++y) {
        // Two colours in the upper half and two in the lower: x = 6, y = 1 gives index 0 * 2 + 1 =
        // 1, green. Each quadrant is exactly one 4x4 block, so no block mixes colours.
        for (uint32_t x = 0; x < 8; ++x) pixels[y * 8 + x] = colours[(y / 4) * 2 + x / 4];
    }
    ddstest::SavePng(dir.File("in.png"), 8, 8, pixels);
    ASSERT_EQ(RunTexconv({"convert", dir.File("in.png"), "-o", dir.File("out.dds")}).status, 0);
    // Pillow serves as a reader that shares no code with texconv. One pixel is sampled in each
    // quadrant; a picture stored upside down would swap red with blue and green with white.
    const std::string script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
        "print(im.size, im.getpixel((1, 1)), im.getpixel((6, 1)), im.getpixel((1, 6)), im.getpixel((6, 6)))\n";
    const ProgramRun pillow =
        RunProgram("/usr/bin/python3", {"python3", "-c", script, dir.File("out.dds")}, CurrentEnvironment());
    ASSERT_EQ(pillow.status, 0) << pillow.err;
    EXPECT_EQ(pillow.out, "(8, 8) (255, 0, 0) (0, 255, 0) (0, 0, 255) (255, 255, 255)\n");
}

TEST(ConvertDdsOutput, SixteenBitAndFloatImagesKeepTheirDepth)
{
    MipbakeTempDir dir;
    // 16-bit: a 5x3 RGBA16 TIFF into rgba16, value for value.
    FIBITMAP* wide = FreeImage_AllocateT(FIT_RGBA16, 5, 3);
    for (int y = 0; y < 3; ++y) {
        // FreeImage counts scan lines from the bottom, so 2 - y makes y run from the top of the
        // three rows.
        FIRGBA16* row = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(wide, 2 - y));
        // The largest values, 4 * 13001 + 7 = 52011 and 2 * 20011 + 3 = 40025, still fit 16 bits.
        // Values such as 7 and 52011 are no multiples of 257 and would not survive a detour
        // through 8 bits.
        for (int x = 0; x < 5; ++x) row[x] = {static_cast<WORD>(x * 13001 + 7), static_cast<WORD>(y * 20011 + 3), 65535, 40000};
    }
    ASSERT_TRUE(FreeImage_Save(FIF_TIFF, wide, dir.File("wide.tif").c_str(), 0));
    FreeImage_Unload(wide);
    ASSERT_EQ(RunTexconv({"convert", dir.File("wide.tif"), "-f", "rgba16", "-o", dir.File("wide.dds")}).status, 0);
    const ParsedDds wideDds = ReadDds(dir.File("wide.dds"));
    ASSERT_EQ(wideDds.info.Format, FormatRGBA16);
    const std::vector<uint8_t> level = wideDds.Level(0);
    std::vector<uint16_t> values(level.size() / 2);
    // Copied into 16-bit values rather than read through a cast pointer, which the aliasing rules
    // do not allow.
    std::memcpy(values.data(), level.data(), level.size());
    EXPECT_EQ(values[0], 7);                                // top-left red
    // Pixel (2 * 5 + 4) is the last of the 5x3 image, with four values per pixel. Red comes first
    // in rgba16, unlike in rgba8, where blue does.
    EXPECT_EQ(values[(2 * 5 + 4) * 4 + 0], 4 * 13001 + 7);  // bottom-right red
    EXPECT_EQ(values[(2 * 5 + 4) * 4 + 1], 2 * 20011 + 3);
    EXPECT_EQ(values[3], 40000);

    // Float: an EXR with values outside 0..1 stays as it is in rgba32f and is
    // clamped to 0..1 for a block format.
    FIBITMAP* hdr = FreeImage_AllocateT(FIT_RGBAF, 4, 4);
    // All rows are alike, so the bottom-up order of the scan lines makes no difference here.
    for (int y = 0; y < 4; ++y) {
        FIRGBAF* row = reinterpret_cast<FIRGBAF*>(FreeImage_GetScanLine(hdr, y));
        for (int x = 0; x < 4; ++x) row[x] = {4.0f, -1.0f, 0.25f * x, 1.0f};
    }
    ASSERT_TRUE(FreeImage_Save(FIF_EXR, hdr, dir.File("hdr.exr").c_str(), EXR_FLOAT));
    FreeImage_Unload(hdr);
    ASSERT_EQ(RunTexconv({"convert", dir.File("hdr.exr"), "-f", "rgba32f", "-o", dir.File("hdr.dds")}).status, 0);
    const std::vector<uint8_t> floats = ReadDds(dir.File("hdr.dds")).Level(0);
    float first[4];
    std::memcpy(first, floats.data(), sizeof(first));
    EXPECT_EQ(first[0], 4.0f);
    EXPECT_EQ(first[1], -1.0f);

    ASSERT_EQ(RunTexconv({"convert", dir.File("hdr.exr"), "-f", "rgba8", "-o", dir.File("clamped.dds")}).status, 0);
    const std::vector<uint8_t> bytes = ReadDds(dir.File("clamped.dds")).Level(0);
    EXPECT_EQ(bytes[2], 255);  // red 4.0 clamped to 1
    EXPECT_EQ(bytes[1], 0);    // green -1.0 clamped to 0
    // 0.75 * 255 = 191.25, stored as 191.
    EXPECT_EQ(bytes[3 * 4 + 0], 191);  // blue 0.75 at x = 3
}

// Float images of every float pixel type reach rgba32f with values outside
// 0..1 as they are, in level 0 and in the smaller levels; -v compares with
// those values. OpenImageIO reads the level back (through an EXR, since it
// reads no float DDS).
TEST(ConvertDdsOutput, FloatImagesReachFloatOutputsUnclamped)
{
    // A flat float image and what it must become. The stored values are ones the file formats hold
    // exactly, for example 685.5 in a half float, whose steps are 0.5 at that size, so the results
    // can be compared for equality.
    struct FloatCase {
        const char* name;
        FREE_IMAGE_TYPE type;
        FREE_IMAGE_FORMAT format;
        int flags;
        std::array<float, 4> stored;    // what the file holds (grey: the first value)
        std::array<float, 4> expected;  // red, green, blue, alpha in the DDS
    };
    // Images without alpha are expected to get an alpha of 1, and a grey value is expected in red,
    // green and blue alike.
    const std::vector<FloatCase> cases = {
        {"rgb.hdr", FIT_RGBF, FIF_HDR, 0, {3.0f, 2.0f, 0.5f, 0.0f}, {3.0f, 2.0f, 0.5f, 1.0f}},
        {"rgb.exr", FIT_RGBF, FIF_EXR, 0, {685.5f, -2.0f, 0.25f, 0.0f}, {685.5f, -2.0f, 0.25f, 1.0f}},
        {"grey.exr", FIT_FLOAT, FIF_EXR, EXR_FLOAT, {7.25f, 0, 0, 0}, {7.25f, 7.25f, 7.25f, 1.0f}},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.name);
        MipbakeTempDir dir;
        FIBITMAP* image = FreeImage_AllocateT(c.type, 8, 4);
        // Floats per pixel in the FreeImage bitmap: one for grey, three for RGB. The modulo below
        // repeats the stored values over the row.
        const unsigned values = c.type == FIT_FLOAT ? 1 : 3;
        for (int y = 0; y < 4; ++y) {
            float* row = reinterpret_cast<float*>(FreeImage_GetScanLine(image, y));
            for (int i = 0; i < 8 * static_cast<int>(values); ++i) row[i] = c.stored[i % values];
        }
        ASSERT_TRUE(FreeImage_Save(c.format, image, dir.File(c.name).c_str(), c.flags));
        FreeImage_Unload(image);

        const ProgramRun run = RunTexconv({"convert", "-v", "-f", "rgba32f", dir.File(c.name), "-o", dir.File("f.dds")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("level 0 PSNR lossless\n"), std::string::npos) << run.out;
        const ParsedDds dds = ReadDds(dir.File("f.dds"));
        // The image is flat, so filtering must not change it: level 1 has the same values as level
        // 0 unless something was clamped on the way.
        for (uint32_t level : {0u, 1u}) {
            const std::vector<uint8_t> bytes = dds.Level(level);
            std::array<float, 4> first;
            std::memcpy(first.data(), bytes.data(), sizeof first);
            EXPECT_EQ(first, c.expected) << "level " << level;
        }

        // Into 8 bits the values are clamped, and -v measures that loss.
        const ProgramRun bytes = RunTexconv({"convert", "-v", "-f", "rgba8", dir.File(c.name), "-o", dir.File("b.dds")});
        ASSERT_EQ(bytes.status, 0) << bytes.err;
        // A figure in dB instead of "lossless" shows that the comparison uses the values before
        // clamping: red 3.0 can only come back as 1.0.
        EXPECT_NE(bytes.out.find(" dB\n"), std::string::npos) << bytes.out;

        ASSERT_EQ(RunTexconv({"convert", dir.File("f.dds"), "-o", dir.File("back.exr")}).status, 0);
        const ProgramRun oiio = RunProgram("/usr/bin/oiiotool", {"oiiotool", "--stats", dir.File("back.exr")},
                                           CurrentEnvironment());
        ASSERT_EQ(oiio.status, 0) << oiio.err;
        char line[160];
        // In a flat image the maximum of a channel is its one value, even for the negative green
        // of -2.0, so the whole line can be predicted.
        std::snprintf(line, sizeof line, "Stats Max: %f %f %f %f (float)", c.expected[0], c.expected[1],
                      c.expected[2], c.expected[3]);
        EXPECT_NE(oiio.out.find(line), std::string::npos) << oiio.out;
    }
}

// -v calls a conversion lossless when the stored pixels equal the source at
// the source's own depth, even where the 0..1 values differ by rounding
// (8-bit values in 16 bits, 16-bit values in floats).
TEST(ConvertDdsOutput, VerboseSaysLosslessWhenTheSourceDepthIsKept)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 16, 8, Picture(16, 8, true));
    FIBITMAP* wide = FreeImage_AllocateT(FIT_RGBA16, 8, 4);
    for (int y = 0; y < 4; ++y) {
        FIRGBA16* row = reinterpret_cast<FIRGBA16*>(FreeImage_GetScanLine(wide, y));
        // Neither x * 9001 + 1, at most 63008, nor the constant 12345 fits 8 bits exactly, which
        // makes the loss in the rgba8 case certain.
        for (int x = 0; x < 8; ++x) row[x] = {static_cast<WORD>(x * 9001 + 1), static_cast<WORD>(y * 13107), 12345, 65535};
    }
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, wide, dir.File("wide.png").c_str(), 0));
    FreeImage_Unload(wide);
    // The verdict is the end of the line -v prints: "lossless", or a figure in dB. A float has 24
    // significant bits, enough for every 16-bit value to round back to itself, so wide.png stays
    // lossless in rgba32f.
    const struct {
        const char* input;
        const char* format;
        const char* verdict;
    } cases[] = {
        {"in.png", "rgba16", "lossless"},   {"in.png", "rgba32f", "lossless"}, {"wide.png", "rgba32f", "lossless"},
        {"wide.png", "rgba16", "lossless"}, {"wide.png", "rgba8", " dB"},      {"in.png", "bc1", " dB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " to " + c.format);
        // --no-mips leaves level 0 as the only level, so the verdict found in the output cannot
        // belong to a smaller one.
        const ProgramRun run = RunTexconv({"convert", "-v", "--no-mips", "-f", c.format, dir.File(c.input), "-o",
                                           dir.File("out.dds")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(std::string(c.verdict) + "\n"), std::string::npos) << run.out;
    }
}
