// Cube maps, volumes and uncompressed layouts between the library and
// readers and writers nobody here wrote: cube maps nvassemble makes read back
// to its six inputs, and nvcompress's BC1 chain of them to near them; the cube maps and volumes the library writes are what
// OpenImageIO, nvddsinfo and Pillow see; the 24-bit files ImageMagick and
// Pillow write read back to their pictures.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/dds_test_files.h"
#include "tests/support/mipbake_run.h"
#include "texconv/dds.h"

namespace {

using ddstest::Pixels;

// Passes DDS files between the library and command-line tools in both directions and compares what
// each side sees. RunReader starts a tool, inside a given folder if need be, and records a failure
// when its exit status is not 0. Read loads a file and its DdsInfo together, and ImagePixels
// decodes one image of that pair to RGBA, the common form for every pixel comparison. SaveTarga
// and FacePattern supply input pictures with known pixels. Each test keeps its files in its own
// MipbakeTempDir, and the tools must be installed for the tests to pass.
ProgramRun RunReader(const std::vector<std::string>& argv, const std::string& directory = "")
{
    std::vector<std::string> args = argv;
    std::string program = argv[0];
    if (!directory.empty()) {
        // Some tools write into the current folder: run them through a shell there.
        std::string line = "cd '" + directory + "' &&";
        // The single quotes keep the shell from splitting an argument at spaces or expanding it.
        for (const std::string& arg : argv) line += " '" + arg + "'";
        args = {"/bin/sh", "-c", line};
        program = "/bin/sh";
    }
    ProgramRun run = RunProgram(program, args, CurrentEnvironment());
    // EXPECT, not ASSERT, because googletest's ASSERT macros return without a value and this
    // function returns the run. The caller therefore goes on after a failed tool, with the failure
    // recorded.
    EXPECT_EQ(run.status, 0) << argv[0] << " failed:\n" << run.out << run.err;
    return run;
}

// A face with its own colours and a gradient, so that both its identity and its orientation show.
Pixels FacePattern(int face, uint32_t side)
{
    // Red tells the faces apart, 0 to 200 in steps of 40 for faces 0 to 5. Green grows to the
    // right and blue downwards, so a mirrored or transposed face differs. Sides up to 9 fit a byte
    // (8 * 30 = 240); at side 10 the last column would wrap.
    Pixels pixels;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            pixels.push_back({uint8_t(40 * face), uint8_t(x * 30), uint8_t(y * 30), 255});
    return pixels;
}

// Writes 24 bits per pixel, so the alpha of the pixels is dropped. The pixels come in rows from
// the top, side * side of them.
void SaveTarga(const std::string& path, uint32_t side, const Pixels& pixels)
{
    FIBITMAP* bitmap = FreeImage_Allocate(int(side), int(side), 24);
    for (uint32_t y = 0; y < side; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap, int(side - 1 - y));
        for (uint32_t x = 0; x < side; ++x) {
            const auto& p = pixels[size_t{y} * side + x];
            // FreeImage's byte order depends on the platform; the FI_RGBA constants give each
            // channel's place in the pixel.
            row[3 * x + FI_RGBA_RED] = p[0];
            row[3 * x + FI_RGBA_GREEN] = p[1];
            row[3 * x + FI_RGBA_BLUE] = p[2];
        }
    }
    // ASSERT leaves only this helper, so the calling test still runs on after a failed save.
    ASSERT_TRUE(FreeImage_Save(FIF_TARGA, bitmap, path.c_str(), 0));
    FreeImage_Unload(bitmap);
}

// The record describes exactly these bytes, and ReadDdsImage needs both, so they travel together.
struct ReadFile {
    std::vector<uint8_t> bytes;
    DdsInfo info{};
};

ReadFile Read(const std::string& path)
{
    ReadFile file;
    file.bytes = ddstest::ReadFileBytes(path);
    // The library learns from StructSize which form of the record the caller has, so it is set
    // before the call.
    file.info.StructSize = sizeof file.info;
    EXPECT_EQ(ReadDdsInfo(file.bytes.data(), file.bytes.size(), &file.info), DdsOk) << path;
    return file;
}

// One image of a file decoded to 8-bit RGBA, red first.
Pixels ImagePixels(const ReadFile& file, uint32_t image, uint32_t level = 0, uint32_t slice = 0)
{
    // Size is that of one slice in the library's own layout. For a layout that is unpacked on
    // reading, such as 24-bit pixels, it differs from the size stored in the file.
    const DdsLevelInfo& entry = file.info.Levels[level];
    ddstest::Level stored{entry.Width, entry.Height, std::vector<uint8_t>(entry.Size)};
    EXPECT_EQ(ReadDdsImage(&file.info, file.bytes.data(), file.bytes.size(), image, level, slice, stored.data.data(),
                           entry.Size),
              DdsOk);
    return ddstest::DecodeLevel(file.info.Format, stored);
}

}  // namespace

TEST(KindReaders, NvassembleCubeMapsReadBackToTheirInputs)
{
    MipbakeTempDir dir;
    std::vector<std::string> argv = {"nvassemble", "-cube"};
    for (int face = 0; face < 6; ++face) {
        const std::string name = "face" + std::to_string(face) + ".tga";
        SaveTarga(dir.File(name), 8, FacePattern(face, 8));
        // The bare name is enough, because nvassemble is run inside the temporary folder. The
        // order of the arguments is the order of the faces.
        argv.push_back(name);
    }
    RunReader(argv, dir.File(""));
    const ReadFile file = Read(dir.File("output.dds"));
    ASSERT_EQ(file.info.Kind, DdsKindCube);
    ASSERT_EQ(file.info.FaceCount, 6u);
    // Uncompressed faces must come back exactly, so this checks order, orientation and channels at
    // once.
    for (uint32_t face = 0; face < 6; ++face) EXPECT_EQ(ImagePixels(file, face), FacePattern(int(face), 8)) << face;

    // nvcompress makes a mipmapped BC1 cube map of it: every face's mean near
    // its input's, and the first face as nvdecompress decodes it.
    RunReader({"nvcompress", "-bc1", "-nocuda", dir.File("output.dds"), dir.File("bc1.dds")});
    const ReadFile bc1 = Read(dir.File("bc1.dds"));
    ASSERT_EQ(bc1.info.Kind, DdsKindCube);
    // Side 8 halves to 4, 2 and 1, which makes four levels.
    EXPECT_EQ(bc1.info.LevelCount, 4u);
    for (uint32_t face = 0; face < 6; ++face) {
        const Pixels ours = ImagePixels(bc1, face), input = FacePattern(int(face), 8);
        for (int c = 0; c < 3; ++c) {
            // The differences keep their sign, so BC1 errors above and below the input cancel and
            // the mean remains. A face swapped with its neighbour would be off by 40 in red, far
            // over the limit of 8.
            double difference = 0;
            for (size_t i = 0; i < ours.size(); ++i) difference += int(ours[i][c]) - int(input[i][c]);
            EXPECT_LE(std::abs(difference / ours.size()), 8) << "face " << face << " channel " << c;
        }
    }
    RunReader({"nvdecompress", dir.File("bc1.dds")});
    const ddstest::LoadedImage first = ddstest::LoadImageFile(dir.File("bc1.tga"));
    const Pixels ours = ImagePixels(bc1, 0);
    // Checked before the loop, which indexes both lists with the same i.
    ASSERT_EQ(first.pixels.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(first.pixels[i][c], ours[i][c], 1) << i;
}

TEST(KindReaders, OthersSeeTheCubeMapsTheLibraryWrites)
{
    MipbakeTempDir dir;
    // One uncompressed and one block-compressed format, each with the whole chain of four levels.
    for (int32_t format : {FormatRGBA8, FormatBC1}) {
        SCOPED_TRACE(format);
        const ddstest::KindTexture texture = ddstest::MakeKindTexture(format, DdsKindCube, 8, 8, 1, 1, 4);
        const std::string path = dir.File("cube" + std::to_string(format) + ".dds");
        ddstest::WriteFileBytes(path, ddstest::WriteDdsBytes(texture));
        // The library's own reading of the file is the reference for the pixels the other tools
        // report.
        const ReadFile file = Read(path);

        const ProgramRun info = RunReader({"nvddsinfo", path});
        EXPECT_NE(info.out.find("DDSCAPS2_CUBEMAP_ALL_FACES"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("Mipmap count: 4"), std::string::npos) << info.out;

        // OpenImageIO stacks the six faces, +X at the top.
        const ProgramRun oiio = RunReader({"iinfo", "-v", path});
        // Six faces of side 8 on top of each other make a picture 8 wide and 48 high.
        EXPECT_NE(oiio.out.find("8 x   48"), std::string::npos) << oiio.out;
        EXPECT_NE(oiio.out.find("dds:CubeMapSides: \"+x -x +y -y +z -z\""), std::string::npos) << oiio.out;
        // The attribute marks the colours as not multiplied by alpha, so that the PNG is written
        // without dividing them by it.
        RunReader({"oiiotool", "--threads", "1", path, "--fullpixels", "--attrib", "oiio:UnassociatedAlpha", "1",
                   "-o", path + ".png"});
        const ddstest::LoadedImage stacked = ddstest::LoadImageFile(path + ".png");
        ASSERT_EQ(stacked.width, 8u);
        ASSERT_EQ(stacked.height, 48u);
        // OpenImageIO widens BC1 endpoints by rounding where the library repeats bits: within 2.
        const int tolerance = format == FormatBC1 ? 2 : 0;
        // A face takes 64 pixels of the stacked picture, so face 5 starts at pixel 320, which is
        // row 40.
        for (uint32_t face = 0; face < 6; ++face) {
            const Pixels ours = ImagePixels(file, face);
            for (size_t i = 0; i < ours.size(); ++i)
                for (int c = 0; c < 4; ++c)
                    ASSERT_NEAR(stacked.pixels[face * 64 + i][c], ours[i][c], tolerance) << "face " << face;
        }

        // Pillow reads the first face.
        RunReader({"/usr/bin/python3", "-c", "import sys\nfrom PIL import Image\nImage.open(sys.argv[1]).save(sys.argv[2])",
                   path, path + ".pil.png"});
        const ddstest::LoadedImage first = ddstest::LoadImageFile(path + ".pil.png");
        const Pixels ours = ImagePixels(file, 0);
        for (size_t i = 0; i < ours.size(); ++i)
            for (int c = 0; c < 4; ++c) ASSERT_NEAR(first.pixels[i][c], ours[i][c], 1);
    }
}

TEST(KindReaders, OthersSeeTheVolumesTheLibraryWrites)
{
    MipbakeTempDir dir;
    const std::string path = dir.File("volume.dds");
    // The depth of 5 is no power of two and differs from the width and height, so a mix-up of the
    // three sizes shows in the output below.
    ddstest::WriteFileBytes(path, ddstest::WriteDdsBytes(ddstest::MakeKindTexture(FormatRGBA8, DdsKind3D, 8, 4, 1, 5, 4)));
    const ProgramRun info = RunReader({"nvddsinfo", path});
    EXPECT_NE(info.out.find("DDSCAPS2_VOLUME"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Depth: 5"), std::string::npos) << info.out;
    const ProgramRun oiio = RunReader({"iinfo", "-v", path});
    EXPECT_NE(oiio.out.find("8 x    4 x    5"), std::string::npos) << oiio.out;
    EXPECT_NE(oiio.out.find("MIP-map levels: 8x4 4x2 2x1 1x1"), std::string::npos) << oiio.out;
}

TEST(KindReaders, TwentyFourBitFilesOfOtherWritersReadAsTheirPictures)
{
    MipbakeTempDir dir;
    Pixels picture;
    // No channel wraps over the 15 pixels: red ends at 238, green at 129 and blue at 42. Alpha is
    // 255 because 24-bit files have none. Rows of 5 pixels take 15 bytes, so a wrong assumption
    // about rows padded to four bytes would show.
    for (uint32_t i = 0; i < 5 * 3; ++i) picture.push_back({uint8_t(i * 17), uint8_t(255 - i * 9), uint8_t(i * 3), 255});
    ddstest::SavePng(dir.File("in.png"), 5, 3, picture);
    RunReader({"/usr/bin/convert", dir.File("in.png"), "-define", "dds:compression=none", "-define",
               "dds:mipmaps=0", "-alpha", "off", dir.File("magick.dds")});
    RunReader({"/usr/bin/python3", "-c",
               "import sys\nfrom PIL import Image\nImage.open(sys.argv[1]).convert('RGB').save(sys.argv[2])",
               dir.File("in.png"), dir.File("pillow.dds")});
    for (const char* name : {"magick.dds", "pillow.dds"}) {
        const ReadFile file = Read(dir.File(name));
        // Makes sure the tool really wrote 24-bit pixels; a 32-bit file could pass the pixel
        // comparison without testing that layout.
        EXPECT_EQ(file.info.BitCount, 24u) << name;
        EXPECT_EQ(ImagePixels(file, 0), picture) << name;
    }
}

// nvddsinfo reads the DX10 header of arrays, cube arrays and 1D textures as written.
TEST(KindReaders, NvddsinfoSeesTheDx10Kinds)
{
    MipbakeTempDir dir;
    struct Case {
        const char* name;
        int32_t format, kind;
        uint32_t width, height, layers;
        std::vector<std::string> lines;
    };
    // Each line is searched for as a piece of the tool's output. For the cube array the size is 2,
    // which counts cubes and not their 12 faces.
    const Case cases[] = {
        {"array.dds", FormatBC3, DdsKind2D, 8, 8, 3,
         {"DXGI Format: 77 (BC3_UNORM)", "Resource dimension: 3 (TEXTURE2D)", "Misc flag: 0", "Array size: 3"}},
        {"cubes.dds", FormatBC1, DdsKindCube, 4, 4, 2,
         {"DXGI Format: 71 (BC1_UNORM)", "Resource dimension: 3 (TEXTURE2D)", "Misc flag: 4", "Array size: 2"}},
        {"line.dds", FormatRGBA8, DdsKind1D, 8, 1, 1,
         {"DXGI Format: 87 (B8G8R8A8_UNORM)", "Resource dimension: 2 (TEXTURE1D)", "Array size: 1"}},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        ddstest::WriteFileBytes(path, ddstest::WriteDdsBytes(ddstest::MakeKindTexture(c.format, c.kind, c.width,
                                                                                      c.height, c.layers, 1, 1)));
        const ProgramRun info = RunReader({"nvddsinfo", path});
        for (const std::string& line : c.lines) EXPECT_NE(info.out.find(line), std::string::npos) << c.name << "\n" << info.out;
    }
}
