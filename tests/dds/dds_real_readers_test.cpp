// DDS files written by the library, read by independent readers (Pillow,
// OpenImageIO, ImageMagick, nvdecompress): they must accept each file, see
// our size (and, where they report it, our level count) and decode the same
// pixels as the library, within 1 where a reader rounds interpolated palette
// entries differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/dds_test_files.h"
#include "tests/support/mipbake_run.h"
#include "texconv/dds.h"
#include "texconv/formatnames.h"

namespace {

using ddstest::LoadedImage;
using ddstest::Pixels;

struct Size {
    uint32_t width;
    uint32_t height;
};

const Size kSizes[] = {{1, 1}, {5, 3}, {256, 64}, {1000, 600}};

// Which decoded channels a reader gives for a format: all four, red only
// (BC4, a grey image) or red and green (BC5).
int ComparedChannels(int32_t format)
{
    if (format == FormatBC4) return 1;
    if (format == FormatBC5RG) return 2;
    return 4;
}

// One written file with the library's decoding of each level.
struct WrittenFile {
    std::string path;
    Size size;
    std::vector<Pixels> levels;
};

std::vector<WrittenFile> WriteFiles(const MipbakeTempDir& dir, int32_t format, uint32_t flags = 0)
{
    std::vector<WrittenFile> files;
    for (const Size& size : kSizes) {
        const ddstest::Texture texture =
            ddstest::MakeTexture(format, size.width, size.height, GetDdsFullLevelCount(size.width, size.height));
        WrittenFile file{dir.File(std::string(GetTextureFormatName(format)) + "_" + std::to_string(size.width) +
                                  "x" + std::to_string(size.height) + ".dds"),
                         size,
                         {}};
        ddstest::WriteFileBytes(file.path, ddstest::WriteDdsBytes(texture, flags));
        for (const ddstest::Level& level : texture.levels) file.levels.push_back(ddstest::DecodeLevel(format, level));
        files.push_back(std::move(file));
    }
    return files;
}

ProgramRun RunReader(const std::vector<std::string>& argv)
{
    ProgramRun run = RunProgram(argv[0], argv, CurrentEnvironment());
    EXPECT_EQ(run.status, 0) << argv[0] << " failed:\n" << run.out << run.err;
    return run;
}

// The reader's image of one level must have the level's size and its
// pixels must match ours within 1 on the compared channels.
void ExpectSamePixels(const LoadedImage& theirs, const Pixels& ours, uint32_t width, uint32_t height,
                      int channels, const std::string& what, int tolerance = 1)
{
    ASSERT_EQ(theirs.width, width) << what;
    ASSERT_EQ(theirs.height, height) << what;
    int worst = 0;
    size_t differing = 0;
    std::string example;
    for (size_t i = 0; i < ours.size(); ++i) {
        for (int c = 0; c < channels; ++c) {
            const int difference = std::abs(int(theirs.pixels[i][c]) - int(ours[i][c]));
            if (difference != 0) ++differing;
            if (difference > worst) {
                worst = difference;
                example = "pixel " + std::to_string(i % width) + "," + std::to_string(i / width) + " channel " +
                          std::to_string(c) + ": theirs " + std::to_string(theirs.pixels[i][c]) + ", ours " +
                          std::to_string(ours[i][c]);
            }
        }
    }
    EXPECT_LE(worst, tolerance) << what << ": " << differing << " channel values differ, most at " << example;
}

uint32_t LevelSide(uint32_t side, uint32_t level) { return (side >> level) == 0 ? 1 : side >> level; }

class RealReaders : public ::testing::TestWithParam<int32_t> {
protected:
    MipbakeTempDir dir;
    std::vector<WrittenFile> files = WriteFiles(dir, GetParam());
    int channels = ComparedChannels(GetParam());
};

// Pillow decodes level 0.
void ExpectPillowReadsLevel0(const std::vector<WrittenFile>& files, int channels)
{
    const char* script =
        "import sys\n"
        "from PIL import Image\n"
        "for path in sys.argv[1:]:\n"
        "    with Image.open(path) as image:\n"
        "        image.save(path + '.png')\n";
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", script};
    for (const WrittenFile& file : files) argv.push_back(file.path);
    RunReader(argv);
    for (const WrittenFile& file : files) {
        ExpectSamePixels(ddstest::LoadImageFile(file.path + ".png"), file.levels[0], file.size.width,
                         file.size.height, channels, "Pillow, " + file.path);
    }
}

class PillowReads : public RealReaders {};

TEST_P(PillowReads, Level0) { ExpectPillowReadsLevel0(files, channels); }

// Of the sRGB forms (DX10), Pillow 9.4 reads BC7's (DXGI 99) only.
TEST(PillowReadsSrgb, Bc7Level0)
{
    MipbakeTempDir dir;
    const std::vector<WrittenFile> files = WriteFiles(dir, FormatBC7, DDS_FLAG_SRGB);
    for (const WrittenFile& file : files) ASSERT_EQ(ddstest::GetWord(ddstest::ReadFileBytes(file.path), 128), 99u);
    ExpectPillowReadsLevel0(files, 4);
}

INSTANTIATE_TEST_SUITE_P(Formats, PillowReads,
                         ::testing::Values(FormatRGBA8, FormatBC1, FormatBC2, FormatBC3, FormatBC4, FormatBC5RG,
                                           FormatBC7),
                         [](const auto& info) { return std::string(GetTextureFormatName(info.param)); });

// OpenImageIO reports the size and every level's size, and decodes every level.
class OpenImageIOReads : public RealReaders {
protected:
    // OpenImageIO widens 5- and 6-bit endpoints by rounding (3 -> 25) where
    // the library repeats the high bits (3 -> 24), and rounds the midpoint of
    // a three-colour BC1 block up where the library truncates: two 1-steps
    // that add up to 2 on those midpoints.
    int OpenImageIOTolerance() const { return GetParam() == FormatBC1 ? 2 : 1; }
};

std::string ExpectedMipLine(const Size& size)
{
    std::string line = "MIP-map levels:";
    for (uint32_t i = 0; i < GetDdsFullLevelCount(size.width, size.height); ++i)
        line += " " + std::to_string(LevelSide(size.width, i)) + "x" + std::to_string(LevelSide(size.height, i));
    return line;
}

TEST_P(OpenImageIOReads, EveryLevel)
{
    // One thread: the test cases run side by side.
    std::vector<std::string> oiiotool = {"oiiotool", "--threads", "1"};
    for (const WrittenFile& file : files) {
        const ProgramRun info = RunReader({"iinfo", "-v", file.path});
        // The first line: "<path> : <width> x <height>, <channels> channel, ..."
        unsigned width = 0, height = 0;
        const size_t sides = info.out.find(" : ");
        ASSERT_NE(sides, std::string::npos) << info.out;
        ASSERT_EQ(std::sscanf(info.out.c_str() + sides, " : %u x %u,", &width, &height), 2) << info.out;
        EXPECT_EQ(width, file.size.width);
        EXPECT_EQ(height, file.size.height);
        if (file.levels.size() > 1) {
            EXPECT_NE(info.out.find(ExpectedMipLine(file.size)), std::string::npos) << info.out;
        }
        for (size_t i = 0; i < file.levels.size(); ++i) {
            // BC6H levels come as linear floats, for which the PNG would get
            // a gAMA chunk of 1.0 that the PNG loader applies: dropped.
            oiiotool.insert(oiiotool.end(), {file.path, "--selectmip", std::to_string(i), "--attrib",
                                             "oiio:UnassociatedAlpha", "1", "--eraseattrib", "oiio:ColorSpace",
                                             "-o", file.path + "." + std::to_string(i) + ".png"});
        }
    }
    RunReader(oiiotool);
    for (const WrittenFile& file : files) {
        for (size_t i = 0; i < file.levels.size(); ++i) {
            const uint32_t level = static_cast<uint32_t>(i);
            ExpectSamePixels(ddstest::LoadImageFile(file.path + "." + std::to_string(i) + ".png"), file.levels[i],
                             LevelSide(file.size.width, level), LevelSide(file.size.height, level), channels,
                             "OpenImageIO, " + file.path + " level " + std::to_string(i), OpenImageIOTolerance());
        }
    }
}

// Of the DX10 files, OpenImageIO 2.4 reads BC6H (DXGI 95, 96) and BC7 (98).
INSTANTIATE_TEST_SUITE_P(Formats, OpenImageIOReads,
                         ::testing::Values(FormatRGBA8, FormatBC1, FormatBC2, FormatBC3, FormatBC4, FormatBC5RG,
                                           FormatBC7, FormatBC6H, FormatBC6HSigned),
                         [](const auto& info) {
                             std::string name = GetTextureFormatName(info.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// ImageMagick decodes level 0 (it reads no BC4 or BC5).
class ImageMagickReads : public RealReaders {};

TEST_P(ImageMagickReads, Level0)
{
    for (const WrittenFile& file : files) {
        RunReader({"/usr/bin/convert", file.path + "[0]", "PNG32:" + file.path + ".png"});
        ExpectSamePixels(ddstest::LoadImageFile(file.path + ".png"), file.levels[0], file.size.width,
                         file.size.height, channels, "ImageMagick, " + file.path);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageMagickReads,
                         ::testing::Values(FormatRGBA8, FormatBC1, FormatBC2, FormatBC3),
                         [](const auto& info) { return std::string(GetTextureFormatName(info.param)); });

// nvdecompress writes level 0 as <name>.tga.
class NvdecompressReads : public RealReaders {};

TEST_P(NvdecompressReads, Level0)
{
    for (const WrittenFile& file : files) {
        RunReader({"nvdecompress", file.path});
        const std::string tga = file.path.substr(0, file.path.size() - 4) + ".tga";
        ExpectSamePixels(ddstest::LoadImageFile(tga), file.levels[0], file.size.width, file.size.height, channels,
                         "nvdecompress, " + file.path);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, NvdecompressReads,
                         ::testing::Values(FormatRGBA8, FormatBC1, FormatBC2, FormatBC3, FormatBC4, FormatBC5RG),
                         [](const auto& info) { return std::string(GetTextureFormatName(info.param)); });

}  // namespace
