// DDS and mipbake files as inputs: decoded into images (any level, in the
// file's own depth) and converted again; damaged files fail cleanly.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "mipbake_images.h"
#include "mipbake_run.h"
#include "texconv_run.h"

namespace {

ddstest::Pixels Picture(uint32_t width, uint32_t height)
{
    ddstest::Pixels pixels;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            pixels.push_back({static_cast<uint8_t>(x * 20), static_cast<uint8_t>(y * 30),
                              static_cast<uint8_t>(x * y), static_cast<uint8_t>(255 - x * 9)});
        }
    }
    return pixels;
}

}  // namespace

TEST(ConvertDecode, LevelsDecodeIntoImagesAsTheLibraryDecodesThem)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 12, 10, Picture(12, 10));
    ASSERT_EQ(RunTexconv({"convert", dir.File("in.png"), "-o", dir.File("in.dds")}).status, 0);
    const ParsedDds dds = ReadDds(dir.File("in.dds"));
    ASSERT_EQ(dds.info.Format, FormatBC3);
    for (uint32_t level : {0u, 2u}) {
        const ProgramRun run = RunTexconv({"convert", dir.File("in.dds"), "-l", std::to_string(level), "-o",
                                           dir.File("level.png")});
        ASSERT_EQ(run.status, 0) << run.err;
        const ddstest::LoadedImage image = ddstest::LoadImageFile(dir.File("level.png"));
        const DdsLevelInfo& stored = dds.info.Levels[level];
        EXPECT_EQ(image.width, stored.Width);
        EXPECT_EQ(image.height, stored.Height);
        EXPECT_EQ(image.pixels, ddstest::DecodeLevel(FormatBC3, {stored.Width, stored.Height, dds.Level(level)}));
    }
    const ProgramRun missing = RunTexconv({"convert", dir.File("in.dds"), "-l", "4", "-o", dir.File("x.png")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "texconv: " + dir.File("in.dds") + ": has no level 4 (levels 0 to 3)\n");
}

TEST(ConvertDecode, SixteenBitAndFloatDdsDecodeInTheirDepth)
{
    MipbakeTempDir dir;
    FIBITMAP* hdr = FreeImage_AllocateT(FIT_RGBAF, 3, 2);
    for (int y = 0; y < 2; ++y) {
        FIRGBAF* row = reinterpret_cast<FIRGBAF*>(FreeImage_GetScanLine(hdr, y));
        for (int x = 0; x < 3; ++x) row[x] = {2.5f + x, 0.125f * y, 0.3f, 1.0f};  // 0.3: not a half
    }
    ASSERT_TRUE(FreeImage_Save(FIF_EXR, hdr, dir.File("in.exr").c_str(), EXR_FLOAT));
    FreeImage_Unload(hdr);
    ASSERT_EQ(RunTexconv({"convert", dir.File("in.exr"), "-f", "rgba32f", "-o", dir.File("f.dds")}).status, 0);
    ASSERT_EQ(RunTexconv({"convert", dir.File("f.dds"), "-o", dir.File("out.exr")}).status, 0);
    FIBITMAP* back = FreeImage_Load(FIF_EXR, dir.File("out.exr").c_str(), 0);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(FreeImage_GetImageType(back), FIT_RGBAF);
    const FIRGBAF* bottom = reinterpret_cast<const FIRGBAF*>(FreeImage_GetScanLine(back, 0));
    EXPECT_EQ(bottom[2].red, 4.5f);
    EXPECT_EQ(bottom[2].green, 0.0f);
    const FIRGBAF* top = reinterpret_cast<const FIRGBAF*>(FreeImage_GetScanLine(back, 1));
    EXPECT_EQ(top[0].green, 0.125f);
    EXPECT_EQ(top[0].blue, 0.3f);
    FreeImage_Unload(back);

    // PNG holds no floats: the nearest depth it writes, 16-bit, clamped to 0..1.
    ASSERT_EQ(RunTexconv({"convert", dir.File("f.dds"), "-o", dir.File("f.png")}).status, 0);
    FIBITMAP* narrow = FreeImage_Load(FIF_PNG, dir.File("f.png").c_str(), 0);
    ASSERT_NE(narrow, nullptr);
    ASSERT_EQ(FreeImage_GetImageType(narrow), FIT_RGBA16);
    const FIRGBA16* narrowRow = reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(narrow, 1));
    EXPECT_EQ(narrowRow[0].red, 65535);  // 2.5
    EXPECT_EQ(narrowRow[0].green, 8192); // 0.125 * 65535 rounded
    FreeImage_Unload(narrow);
    // JPEG holds 24 bits only.
    const ProgramRun jpeg = RunTexconv({"convert", dir.File("f.dds"), "-o", dir.File("f.jpg")});
    EXPECT_EQ(jpeg.status, 0) << jpeg.err;
    EXPECT_EQ(ddstest::LoadImageFile(dir.File("f.jpg")).width, 3u);

    // 16-bit into a 16-bit PNG, value for value.
    ddstest::SavePng(dir.File("in.png"), 3, 2, Picture(3, 2));
    ASSERT_EQ(RunTexconv({"convert", dir.File("in.png"), "-f", "rgba16", "-o", dir.File("w.dds")}).status, 0);
    ASSERT_EQ(RunTexconv({"convert", dir.File("w.dds"), "-o", dir.File("w.png")}).status, 0);
    FIBITMAP* wide = FreeImage_Load(FIF_PNG, dir.File("w.png").c_str(), 0);
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(FreeImage_GetImageType(wide), FIT_RGBA16);
    const FIRGBA16* row = reinterpret_cast<const FIRGBA16*>(FreeImage_GetScanLine(wide, 1));
    EXPECT_EQ(row[2].red, 40 * 257);
    EXPECT_EQ(row[2].alpha, (255 - 18) * 257);
    FreeImage_Unload(wide);
}

TEST(ConvertDecode, DdsInputIsConvertedFromItsLevelZero)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 9, 7, Picture(9, 7));
    ASSERT_EQ(RunTexconv({"convert", dir.File("in.png"), "-f", "bc2", "-o", dir.File("a.dds")}).status, 0);
    ASSERT_EQ(RunTexconv({"convert", dir.File("a.dds"), "-f", "rgba8", "-o", dir.File("b.dds")}).status, 0);
    const ParsedDds a = ReadDds(dir.File("a.dds"));
    const ParsedDds b = ReadDds(dir.File("b.dds"));
    EXPECT_EQ(b.info.LevelCount, a.info.LevelCount);
    EXPECT_EQ(ddstest::DecodeLevel(FormatRGBA8, {9, 7, b.Level(0)}), ddstest::DecodeLevel(FormatBC2, {9, 7, a.Level(0)}));
}

TEST(ConvertDecode, AnotherToolsDdsIsReadAndDecoded)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 20, 12, Picture(20, 12));
    const ProgramRun nvcompress = RunProgram(
        "nvcompress", {"nvcompress", "-bc3", "-nocuda", dir.File("in.png"), dir.File("nv.dds")}, CurrentEnvironment());
    ASSERT_EQ(nvcompress.status, 0) << nvcompress.err;
    const ParsedDds nv = ReadDds(dir.File("nv.dds"));
    ASSERT_EQ(nv.info.Format, FormatBC3);
    ASSERT_EQ(RunTexconv({"convert", dir.File("nv.dds"), "-o", dir.File("nv.png")}).status, 0);
    EXPECT_EQ(ddstest::LoadImageFile(dir.File("nv.png")).pixels,
              ddstest::DecodeLevel(FormatBC3, {20, 12, nv.Level(0)}));
    ASSERT_EQ(RunTexconv({"convert", dir.File("nv.dds"), "-f", "rgba8", "-o", dir.File("again.dds")}).status, 0);
    EXPECT_EQ(ddstest::DecodeLevel(FormatRGBA8, {20, 12, ReadDds(dir.File("again.dds")).Level(0)}),
              ddstest::DecodeLevel(FormatBC3, {20, 12, nv.Level(0)}));
}

TEST(ConvertDecode, DamagedOrForeignInputsFailWithOneLine)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 16, 16, Picture(16, 16));
    ASSERT_EQ(RunTexconv({"convert", dir.File("in.png"), "-o", dir.File("good.dds")}).status, 0);
    std::vector<uint8_t> bytes = ddstest::ReadFileBytes(dir.File("good.dds"));
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 150);
    ddstest::WriteFileBytes(dir.File("cut.dds"), cut);
    std::vector<uint8_t> huge = bytes;
    huge[12] = 0xFF;  // a height of 0xFF0000FF
    huge[15] = 0xFF;
    ddstest::WriteFileBytes(dir.File("huge.dds"), huge);

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"convert", dir.File("cut.dds"), "-o", dir.File("x.png")}, dir.File("cut.dds") + ": unreadable DDS file"},
        {{"convert", dir.File("cut.dds"), "-o", dir.File("x.dds")}, dir.File("cut.dds") + ": unreadable DDS file"},
        {{"convert", dir.File("huge.dds"), "-o", dir.File("x.dds")}, dir.File("huge.dds") + ": "},
        {{"convert", dir.File("in.png"), "-o", dir.File("x.png")}, dir.File("in.png") + ": unreadable DDS file"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunTexconv(c.args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.err.rfind("texconv: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"cut.dds", "good.dds", "huge.dds", "in.png"}));
}

// mipbake's files as inputs: a .mbu level decodes to the image's own pixels,
// a .mbc level to its BC1 blocks (both stored bottom-up), into an image or
// into a DDS file; a cut file fails with what is missing.
TEST(ConvertDecode, MipbakeFilesAreReadLikeDdsFiles)
{
    MipbakeTempDir dir;
    ddstest::Pixels picture = Picture(16, 8);
    for (auto& pixel : picture) pixel[3] = 255;
    ddstest::SavePng(dir.File("in.png"), 16, 8, picture);
    ASSERT_EQ(RunMipbake({dir.File("in.png"), dir.File("mb")}).status, 0);
    const MbakFile mbc = ParseMbakFile(ReadFileBytes(dir.File("mb.mbc")));
    ASSERT_TRUE(mbc.wellFormed);
    // Level 1 of the .mbc: 8x4, one row of blocks holding the picture upside down.
    ddstest::Pixels level1 = ddstest::DecodeLevel(FormatBC1, {8, 4, mbc.levels[1]});
    for (uint32_t y = 0; y < 2; ++y) {
        std::swap_ranges(level1.begin() + y * 8, level1.begin() + y * 8 + 8, level1.begin() + (3 - y) * 8);
    }

    ASSERT_EQ(RunTexconv({"convert", dir.File("mb.mbu"), "-o", dir.File("mbu.png")}).status, 0);
    EXPECT_EQ(ddstest::LoadImageFile(dir.File("mbu.png")).pixels, picture);
    const ProgramRun decoded = RunTexconv({"convert", "-l", "1", dir.File("mb.mbc"), "-o", dir.File("mbc.png")});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    const ddstest::LoadedImage image = ddstest::LoadImageFile(dir.File("mbc.png"));
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.pixels, level1);

    const ProgramRun repacked =
        RunTexconv({"convert", "-f", "rgba8", dir.File("mb.mbu"), "-o", dir.File("mbu.dds")});
    ASSERT_EQ(repacked.status, 0) << repacked.err;
    const ParsedDds dds = ReadDds(dir.File("mbu.dds"));
    EXPECT_EQ(dds.info.LevelCount, 5u);
    EXPECT_EQ(ddstest::DecodeLevel(FormatRGBA8, {16, 8, dds.Level(0)}), picture);

    // Cut inside level 2: levels 0 and 1 are still read, level 2 is not.
    std::vector<uint8_t> bytes = ReadFileBytes(dir.File("mb.mbc"));
    bytes.resize(32 + (4 + 64) + (4 + 16) + 6);
    ddstest::WriteFileBytes(dir.File("cut.mbc"), bytes);
    EXPECT_EQ(RunTexconv({"convert", "-l", "1", dir.File("cut.mbc"), "-o", dir.File("cut1.png")}).status, 0);
    const ProgramRun cut = RunTexconv({"convert", "-l", "2", dir.File("cut.mbc"), "-o", dir.File("cut2.png")});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "texconv: " + dir.File("cut.mbc") + ": unreadable mipbake level 2: cut in level 2: 2 of 8 bytes present\n");
    const ProgramRun missing = RunTexconv({"convert", "-l", "4", dir.File("mb.mbc"), "-o", dir.File("x.png")});
    EXPECT_EQ(missing.err, "texconv: " + dir.File("mb.mbc") + ": has no level 4 (levels 0 to 3)\n");
    bytes.resize(20);
    ddstest::WriteFileBytes(dir.File("header.mbu"), bytes);
    const ProgramRun header = RunTexconv({"convert", dir.File("header.mbu"), "-o", dir.File("h.dds")});
    EXPECT_EQ(header.err, "texconv: " + dir.File("header.mbu") +
                              ": unreadable mipbake file: cut in the header: 20 of 32 bytes present\n");
}

TEST(ConvertDecode, EveryImageFormatGetsPixelsItsWriterTakes)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 12, 10, Picture(12, 10));
    for (const char* format : {"bc4", "bc1", "bc3", "rgba32f"}) {
        ASSERT_EQ(RunTexconv({"convert", "-f", format, dir.File("in.png"), "-o", dir.File(std::string(format) + ".dds")})
                      .status,
                  0);
    }
    struct Case {
        const char* dds;
        const char* extension;
        FREE_IMAGE_TYPE type;
        unsigned bitsPerPixel;
    };
    const Case cases[] = {
        {"rgba32f", "hdr", FIT_RGBF, 96},  {"bc1", "hdr", FIT_RGBF, 96},   {"bc4", "pfm", FIT_FLOAT, 32},
        {"bc3", "pfm", FIT_RGBF, 96},      {"bc4", "exr", FIT_FLOAT, 32},  {"bc1", "exr", FIT_RGBF, 96},
        {"bc3", "gif", FIT_BITMAP, 8},     {"bc1", "pgm", FIT_BITMAP, 8},  {"bc3", "pbm", FIT_BITMAP, 1},
        {"bc4", "png", FIT_BITMAP, 8},     {"bc4", "tga", FIT_BITMAP, 8},  {"bc1", "tif", FIT_BITMAP, 24},
        {"bc3", "jpg", FIT_BITMAP, 24},    {"rgba32f", "ppm", FIT_RGB16, 48},
    };
    for (const Case& c : cases) {
        const std::string out = dir.File(std::string(c.dds) + "." + c.extension);
        SCOPED_TRACE(out);
        const ProgramRun run = RunTexconv({"convert", dir.File(std::string(c.dds) + ".dds"), "-o", out});
        ASSERT_EQ(run.status, 0) << run.err;
        FIBITMAP* image = FreeImage_Load(FreeImage_GetFileType(out.c_str()), out.c_str(), 0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(FreeImage_GetImageType(image), c.type);
        EXPECT_EQ(FreeImage_GetBPP(image), c.bitsPerPixel);
        EXPECT_EQ(FreeImage_GetWidth(image), 12u);
        if (c.type == FIT_RGBF && std::string(c.dds) == "rgba32f") {
            // Top-left pixel of the picture: red 0, green 0, blue 0; one to the right, red 20/255.
            const FIRGBF* top = reinterpret_cast<const FIRGBF*>(FreeImage_GetScanLine(image, 9));
            EXPECT_NEAR(top[1].red, 20.0f / 255.0f, 0.01f);
            EXPECT_EQ(top[0].green, 0.0f);
        }
        FreeImage_Unload(image);
    }
    // GIF keeps alpha as one transparent palette entry: alpha below one half is transparent.
    ddstest::Pixels halves = Picture(12, 10);
    for (size_t i = 0; i < halves.size(); ++i) halves[i][3] = i % 12 < 6 ? 40 : 200;
    ddstest::SavePng(dir.File("halves.png"), 12, 10, halves);
    ASSERT_EQ(RunTexconv({"convert", "-f", "rgba8", dir.File("halves.png"), "-o", dir.File("halves.dds")}).status, 0);
    ASSERT_EQ(RunTexconv({"convert", dir.File("halves.dds"), "-o", dir.File("halves.gif")}).status, 0);
    const ddstest::LoadedImage gif = ddstest::LoadImageFile(dir.File("halves.gif"));
    for (size_t i = 0; i < gif.pixels.size(); ++i) ASSERT_EQ(gif.pixels[i][3], i % 12 < 6 ? 0 : 255) << i;

    // A writer that refuses the image says why, and no file is left.
    const ProgramRun icon = RunTexconv({"convert", dir.File("bc1.dds"), "-o", dir.File("x.ico")});
    EXPECT_EQ(icon.status, 1);
    EXPECT_EQ(icon.err, "texconv: " + dir.File("bc1.dds") +
                            ": FreeImage cannot write the decoded pixels in this image format (FreeImage: Unsupported "
                            "icon size: width x height = 12 x 10)\n");
    EXPECT_FALSE(std::ifstream(dir.File("x.ico")).good());
}
