// High dynamic range on the command line: a float DDS (which keeps values
// above 1 on its way in) to BC6H of both kinds and to rgba16f, at each
// --quality, back to floats; `texconv info` figures and the tone-mapped sheet
// of DDS and KTX2 files.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dds_test_files.h"
#include "mipbake_run.h"
#include "texconv/dds.h"
#include "texconv/texconv.h"
#include "texconv_run.h"

namespace {

constexpr uint32_t kSide = 16;

// A sky: a gradient over twelve stops from left to right (in each block a
// line, which BC6H holds well) with a sun of 20,000 filling one block.
std::vector<float> Sky()
{
    std::vector<float> pixels(kSide * kSide * 4);
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            float* p = &pixels[(y * kSide + x) * 4];
            const bool sun = x >= 8 && x < 12 && y >= 4 && y < 8;  // one whole block
            p[0] = sun ? 20000.0f : std::exp2(12.0f * x / kSide - 6.0f);
            p[1] = sun ? 19000.0f : std::exp2(9.0f * x / kSide - 4.0f);
            p[2] = sun ? 18000.0f : 0.75f;
            p[3] = 1.0f;
        }
    }
    return pixels;
}

void WriteFloatDds(const std::string& path, const std::vector<float>& pixels)
{
    ddstest::Texture texture;
    texture.format = FormatRGBAFloat;
    texture.width = texture.height = kSide;
    ddstest::Level level;
    level.width = level.height = kSide;
    level.data.resize(pixels.size() * 4);
    std::memcpy(level.data.data(), pixels.data(), level.data.size());
    texture.levels.push_back(level);
    ddstest::WriteFileBytes(path, ddstest::WriteDdsBytes(texture));
}

std::vector<float> FloatLevel(const std::string& path)
{
    const ParsedDds dds = ReadDds(path);
    std::vector<uint8_t> stored = dds.Level(0);
    TextureDesc source{sizeof(TextureDesc), dds.info.Width, dds.info.Height, 0, dds.info.Format,
                       uint32_t(stored.size()), stored.data()};
    std::vector<float> floats(size_t{dds.info.Width} * dds.info.Height * 4);
    TextureDesc target{sizeof(TextureDesc), dds.info.Width, dds.info.Height, 0, FormatRGBAFloat,
                       uint32_t(floats.size() * 4), reinterpret_cast<uint8_t*>(floats.data())};
    EXPECT_EQ(ConvertTexture(&source, &target, nullptr, nullptr, 0, 0), ConvertOk);
    return floats;
}

TEST(ConvertHdr, FloatDdsToBc6hAndHalvesKeepsTheSun)
{
    MipbakeTempDir dir;
    const std::vector<float> sky = Sky();
    WriteFloatDds(dir.File("sky.dds"), sky);
    const struct {
        const char* format;
        int32_t stored;
        const char* quality;
        double stops;  // largest error of a value, in stops (log2 of the ratio)
    } cases[] = {{"bc6h", FormatBC6H, "fast", 0.2},       {"bc6h", FormatBC6H, "normal", 0.2},
                 {"bc6h", FormatBC6H, "best", 0.2},       {"bc6h-sf", FormatBC6HSigned, "normal", 0.2},
                 {"rgba16f", FormatRGBAHalf, "normal", 0.001}};
    for (const auto& c : cases) {
        const std::string out = dir.File(std::string(c.format) + c.quality + ".dds");
        const ProgramRun run =
            RunTexconv({"convert", dir.File("sky.dds"), "-f", c.format, "--quality", c.quality, "--no-mips", "-o", out});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadDds(out).info.Format, c.stored);
        const std::vector<float> back = FloatLevel(out);
        for (size_t i = 0; i < sky.size(); ++i) {
            ASSERT_LE(std::fabs(std::log2(back[i] / sky[i])), c.stops) << c.format << " " << c.quality << " value " << i;
        }
    }
    // -v gives the high dynamic range figures for them, not PSNR.
    const ProgramRun verbose = RunTexconv({"convert", "-v", dir.File("sky.dds"), "-f", "bc6h", "-o", dir.File("v.dds")});
    EXPECT_NE(verbose.out.find("level 0 log RMSE 0."), std::string::npos) << verbose.out;
    EXPECT_NE(verbose.out.find("mPSNR"), std::string::npos) << verbose.out;
    // Decoding BC6H to a float DDS keeps the range too.
    ASSERT_EQ(RunTexconv({"convert", dir.File("bc6hnormal.dds"), "-f", "rgba32f", "-o", dir.File("back.dds")}).status, 0);
    EXPECT_NEAR(FloatLevel(dir.File("back.dds"))[(5 * kSide + 9) * 4], 20000.0f, 20000.0f * 0.08f);
}

// Decoded into an image file of float RGB (OpenEXR, Radiance), BC6H and the
// float layouts keep their values above 1: the image is written without alpha
// in floats of our own making, not through FreeImage's clamping conversion.
TEST(ConvertHdr, DecodedFloatImagesKeepTheSun)
{
    MipbakeTempDir dir;
    WriteFloatDds(dir.File("sky.dds"), Sky());
    ASSERT_EQ(RunTexconv({"convert", dir.File("sky.dds"), "-f", "bc6h", "--no-mips", "-o", dir.File("b.dds")}).status, 0);
    for (const char* input : {"sky.dds", "b.dds"}) {
        for (const char* image : {"out.exr", "out.hdr"}) {
            SCOPED_TRACE(std::string(input) + " -> " + image);
            const ProgramRun run = RunTexconv({"convert", dir.File(input), "-o", dir.File(image)});
            ASSERT_EQ(run.status, 0) << run.err;
            FIBITMAP* bitmap = FreeImage_Load(FreeImage_GetFIFFromFilename(image), dir.File(image).c_str(), 0);
            ASSERT_NE(bitmap, nullptr);
            // The sun's block, at (9, 5) counted from the top; RGBA where the layout has alpha.
            const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
            ASSERT_TRUE(type == FIT_RGBF || type == FIT_RGBAF) << type;
            const auto* row = reinterpret_cast<const float*>(FreeImage_GetScanLine(bitmap, int(kSide - 1 - 5)));
            EXPECT_NEAR(row[9 * (type == FIT_RGBF ? 3 : 4)], 20000.0f, 20000.0f * 0.08f);
            FreeImage_Unload(bitmap);
        }
    }
}

TEST(ConvertHdr, InfoReportsHighDynamicRangeFiguresAndDrawsTheSheet)
{
    struct Case {
        const char* format;
        const char* file;  // its extension picks the container
    };
    const Case cases[] = {{"bc6h", "sky6.dds"}, {"bc6h", "sky6.ktx2"}, {"astc-4x4-hdr", "skya.ktx2"},
                          {"astc-6x6-hdr-alpha", "skyb.ktx2"}};
    MipbakeTempDir dir;
    WriteFloatDds(dir.File("sky.dds"), Sky());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = dir.File(c.file);
        ASSERT_EQ(RunTexconv({"convert", dir.File("sky.dds"), "-f", c.format, "--no-mips", "-o", out}).status, 0);
        const ProgramRun info =
            RunTexconv({"info", out, "-c", dir.File("sky.dds"), "-s", dir.File("sheet.png"), "--exposure", "-3"});
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("log RMSE"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("mPSNR"), std::string::npos) << info.out;
        EXPECT_EQ(info.out.find("PSNR in dB:"), std::string::npos) << info.out;
        EXPECT_EQ(ddstest::LoadImageFile(dir.File("sheet.png")).width > 0, true);
        const ProgramRun json = RunTexconv({"info", "--json", out, "-c", dir.File("sky.dds")});
        EXPECT_NE(json.out.find("\"logRmse\""), std::string::npos) << json.out;
        EXPECT_NE(json.out.find("\"mPsnr\""), std::string::npos) << json.out;
        // The exposure belongs to the sheet.
        EXPECT_EQ(RunTexconv({"info", out, "--exposure", "1"}).status, 2);
    }
}

// An OpenEXR image as the reference: measured as floats, as the same pixels
// in a float DDS file are, not clamped into an 8-bit picture.
TEST(ConvertHdr, InfoMeasuresAFloatImageReferenceInHighDynamicRange)
{
    MipbakeTempDir dir;
    const std::vector<float> sky = Sky();
    WriteFloatDds(dir.File("sky.dds"), sky);
    FIBITMAP* bitmap = FreeImage_AllocateT(FIT_RGBAF, int(kSide), int(kSide));
    ASSERT_NE(bitmap, nullptr);
    for (uint32_t y = 0; y < kSide; ++y) {
        // FreeImage keeps the bottom row first.
        std::memcpy(FreeImage_GetScanLine(bitmap, int(kSide - 1 - y)), &sky[y * kSide * 4], kSide * 16);
    }
    ASSERT_TRUE(FreeImage_Save(FIF_EXR, bitmap, dir.File("sky.exr").c_str(), EXR_FLOAT | EXR_NONE));
    FreeImage_Unload(bitmap);
    for (const char* format : {"bc6h", "rgba16f"}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(RunTexconv({"convert", dir.File("sky.dds"), "-f", format, "-o", dir.File("out.ktx2")}).status, 0);
        const ProgramRun image = RunTexconv({"info", dir.File("out.ktx2"), "-c", dir.File("sky.exr")});
        ASSERT_EQ(image.status, 0) << image.err;
        const ProgramRun file = RunTexconv({"info", dir.File("out.ktx2"), "-c", dir.File("sky.dds")});
        ASSERT_EQ(file.status, 0) << file.err;
        EXPECT_NE(image.out.find("log RMSE"), std::string::npos) << image.out;
        // Level 0 of both references is the same floats: the same figures.
        const auto levelZero = [](const std::string& out) {
            const size_t at = out.find("\n    0     16x16 ");
            return at == std::string::npos ? std::string("(none)") : out.substr(at, out.find('\n', at + 1) - at);
        };
        EXPECT_EQ(levelZero(image.out), levelZero(file.out)) << image.out << file.out;
        // The smaller levels are rescaled from the image, in floats too.
        EXPECT_NE(image.out.find("\n    4     1x1 "), std::string::npos) << image.out;
        EXPECT_EQ(image.out.find("PSNR in dB:"), std::string::npos) << image.out;
    }
}

TEST(ConvertHdr, QualityMustBeALevelName)
{
    MipbakeTempDir dir;
    WriteFloatDds(dir.File("sky.dds"), Sky());
    const ProgramRun run = RunTexconv({"convert", dir.File("sky.dds"), "--quality", "slow", "-o", dir.File("x.dds")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--quality"), std::string::npos) << run.err;
}

}  // namespace
