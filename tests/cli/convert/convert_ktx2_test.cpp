// KTX2 files from texconv convert: the same levels a DDS file gets, plainly
// or Zstandard-compressed, the container chosen by the name or --container;
// KTX2 inputs decoded and converted again; texconv info reading them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "astc_test_images.h"
#include "mipbake_run.h"
#include "outside_readers.h"
#include "texconv/formatnames.h"
#include "texconv/ktx2.h"
#include "texconv_run.h"

namespace {

// Keeps the raw file next to its parsed header because ReadKtx2Level needs both: info says where a
// level lies, bytes holds the data.
struct ParsedKtx2 {
    std::vector<uint8_t> bytes;
    Ktx2Info info = {};
    // The buffer is sized from the header's Size for the level, which has to be the unpacked byte
    // count, since the tests compare Zstandard files with DDS levels through this same path. A
    // failed read is recorded as a test failure, yet the buffer is still returned, so the
    // comparison that follows fails as well.
    std::vector<uint8_t> Level(uint32_t level) const
    {
        std::vector<uint8_t> data(info.Levels[level].Size);
        EXPECT_EQ(ReadKtx2Level(&info, bytes.data(), bytes.size(), level, data.data(), data.size()), Ktx2Ok);
        return data;
    }
};

// Uses EXPECT and not ASSERT because gtest's ASSERT macros need a function returning void. After a
// failed parse the caller therefore still gets a struct and carries on with whatever info holds.
ParsedKtx2 ReadKtx2(const std::string& path)
{
    ParsedKtx2 file;
    file.bytes = ddstest::ReadFileBytes(path);
    // StructSize has to be filled in before the call; the rest of info starts out zeroed by its
    // initializer.
    file.info.StructSize = sizeof file.info;
    EXPECT_EQ(ReadKtx2Info(file.bytes.data(), file.bytes.size(), &file.info), Ktx2Ok) << path;
    return file;
}

// Builds a deterministic picture row by row, so a swapped axis or a shifted row changes pixels.
// The casts wrap modulo 256: at x = 29 red is 261, stored as 5. With alpha on, opacity falls by 5
// per column, from 255 to 60 across a picture 40 wide; past column 51 it wraps too.
ddstest::Pixels Picture(uint32_t width, uint32_t height, bool alpha)
{
    ddstest::Pixels pixels;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            pixels.push_back({static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 13), static_cast<uint8_t>(x ^ y),
                              static_cast<uint8_t>(alpha ? 255 - x * 5 : 255)});
        }
    }
    return pixels;
}

// One DDS file per format is the reference for three KTX2 files: uncompressed, --zstd without a
// level and --zstd=3. a.ktx2 is overwritten on each pass, so it has to be read before the next
// conversion.
TEST(ConvertKtx2, LevelsAreTheOnesADdsFileGets)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 40, 24, Picture(40, 24, true));
    for (const char* format : {"bc1", "bc3", "bc5-gr", "rgba16"}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(RunTexconv({"convert", "-f", format, dir.File("in.png"), "-o", dir.File("a.dds")}).status, 0);
        // The first entry, an empty argument list, is spelled with its full type because the
        // element type of the braced list is deduced from it; the other two are then built as the
        // same vector type.
        for (const std::vector<std::string>& extra :
             {std::vector<std::string>{}, {"--zstd"}, {"--zstd=3"}}) {
            std::vector<std::string> args = {"convert", "-f", format, dir.File("in.png"), "-o", dir.File("a.ktx2")};
            args.insert(args.end(), extra.begin(), extra.end());
            const ProgramRun run = RunTexconv(args);
            ASSERT_EQ(run.status, 0) << run.err;
            const ParsedDds dds = ReadDds(dir.File("a.dds"));
            const ParsedKtx2 ktx2 = ReadKtx2(dir.File("a.ktx2"));
            EXPECT_EQ(ktx2.info.Supercompression, extra.empty() ? 0u : KTX2_SUPERCOMPRESSION_ZSTD);
            // Has to be an ASSERT: the loop below takes its count from the DDS file and indexes
            // the KTX2 levels with it.
            ASSERT_EQ(ktx2.info.LevelCount, dds.info.LevelCount);
            // KTX2 gives back the format written; DDS reads bc5-gr as standard bc5.
            EXPECT_EQ(ktx2.info.Format, FindTextureFormat(format));
            for (uint32_t level = 0; level < dds.info.LevelCount; ++level) {
                const uint32_t w = dds.info.Levels[level].Width, h = dds.info.Levels[level].Height;
                // Each side is decoded with the format its own reader reported, so the comparison
                // is of pixels and holds for bc5-gr, where the two formats differ.
                EXPECT_EQ(ddstest::DecodeLevel(ktx2.info.Format, {w, h, ktx2.Level(level)}),
                          ddstest::DecodeLevel(dds.info.Format, {w, h, dds.Level(level)}))
                    << "level " << level;
            }
        }
    }
}

TEST(ConvertKtx2, SrgbAndTheContainerOption)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 8, 8, Picture(8, 8, false));
    // No -f is given, so this also pins the default format: BC1, here in its sRGB form.
    ASSERT_EQ(RunTexconv({"convert", "--srgb", dir.File("in.png"), "-o", dir.File("s.ktx2")}).status, 0);
    EXPECT_EQ(ReadKtx2(dir.File("s.ktx2")).info.VkFormat, 132u);  // BC1_RGB_SRGB_BLOCK
    // The trailing slash makes the output a directory, which the test doesn't create beforehand.
    // The file name then comes from the input's stem and the container's extension: in.png becomes
    // out/in.ktx2.
    ASSERT_EQ(RunTexconv({"convert", "--container", "ktx2", dir.File("in.png"), "-o", dir.File("out") + "/"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File("out/in.ktx2")));
    const ProgramRun mismatch =
        RunTexconv({"convert", "--container", "dds", dir.File("in.png"), "-o", dir.File("x.ktx2")});
    // Status 2 stands for a command line that can't be carried out; a file that fails to convert
    // gives 1, as the cut file in the next test does.
    EXPECT_EQ(mismatch.status, 2);
    EXPECT_NE(mismatch.err.find("--container dds does not match the output"), std::string::npos) << mismatch.err;
    // 23 is the first value above the accepted range of 1 to 22.
    const ProgramRun level = RunTexconv({"convert", "--zstd=23", dir.File("in.png"), "-o", dir.File("x.ktx2")});
    EXPECT_EQ(level.status, 2);
    EXPECT_NE(level.err.find("--zstd needs a whole number from 1 to 22"), std::string::npos) << level.err;
}

TEST(ConvertKtx2, Ktx2InputsDecodeAndConvertLikeDdsInputs)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 12, 10, Picture(12, 10, true));
    ASSERT_EQ(RunTexconv({"convert", dir.File("in.png"), "-o", dir.File("t.dds")}).status, 0);
    ASSERT_EQ(RunTexconv({"convert", "--zstd", dir.File("in.png"), "-o", dir.File("t.ktx2")}).status, 0);
    // Level 0 is 12x10 and level 2 is 3x2, so both have sizes that don't fill whole 4x4 blocks,
    // and the decoder has to drop the padding the same way for both containers.
    for (const char* level : {"0", "2"}) {
        ASSERT_EQ(RunTexconv({"convert", "-l", level, dir.File("t.dds"), "-o", dir.File("dds.png")}).status, 0);
        const ProgramRun run = RunTexconv({"convert", "-l", level, dir.File("t.ktx2"), "-o", dir.File("ktx2.png")});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ddstest::LoadImageFile(dir.File("ktx2.png")).pixels, ddstest::LoadImageFile(dir.File("dds.png")).pixels);
    }
    // A KTX2 input becomes a DDS file like the image it holds.
    ASSERT_EQ(RunTexconv({"convert", "-f", "rgba8", dir.File("t.ktx2"), "-o", dir.File("again.dds")}).status, 0);
    EXPECT_EQ(ReadDds(dir.File("again.dds")).info.Width, 12u);
    // A cut file fails alone, with the reader's verdict.
    std::vector<uint8_t> cut = ddstest::ReadFileBytes(dir.File("t.ktx2"));
    // A KTX2 file has 80 fixed bytes of identifier, header and index, then 24 bytes per level.
    // Cutting at 90 keeps the fixed part whole and ends inside the first level entry.
    cut.resize(90);
    ddstest::WriteFileBytes(dir.File("cut.ktx2"), cut);
    const ProgramRun damaged = RunTexconv({"convert", dir.File("cut.ktx2"), "-o", dir.File("cut.png")});
    EXPECT_EQ(damaged.status, 1);
    // Compares the whole error output, so an extra line or a second message would fail the test
    // too.
    EXPECT_EQ(damaged.err, "texconv: " + dir.File("cut.ktx2") +
                               ": unreadable KTX2 file: file ends inside its header or level index\n");
}

TEST(ConvertKtx2, InfoReportsTheFileAndItsRecipe)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 16, 16, Picture(16, 16, false));
    ASSERT_EQ(RunTexconv({"convert", "--zstd", "-r", "box", dir.File("in.png"), "-o", dir.File("t.ktx2")}).status, 0);
    const ProgramRun info = RunTexconv({"info", dir.File("t.ktx2")});
    ASSERT_EQ(info.status, 0) << info.err;
    // Each string is searched for on its own, so the order of the report isn't checked. The
    // KTXwriter entry stops after "texconv ", which leaves the rest of the value free to change.
    for (const char* line : {": KTX2 texture", "format:   bc1", "vkFormat 131, 2D", "levels Zstandard-compressed",
                             "key KTXwriter: \"texconv ", "levels made by texconv: filter box", "verdict:  ok"}) {
        EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;
    }
    std::vector<uint8_t> bytes = ddstest::ReadFileBytes(dir.File("t.ktx2"));
    // Byte 36 is the low byte of the little-endian face count. KTX2 allows 1 or 6 faces there, so
    // 5 must be refused even though the file's length is intact.
    bytes[36] = 5;  // five faces
    ddstest::WriteFileBytes(dir.File("bad.ktx2"), bytes);
    const ProgramRun bad = RunTexconv({"info", dir.File("bad.ktx2")});
    EXPECT_EQ(bad.status, 1);
    // The verdict on a damaged file is part of the report on standard output, while the exit
    // status still becomes 1.
    EXPECT_NE(bad.out.find("verdict:  damaged: damaged header"), std::string::npos) << bad.out;
}

// ASTC footprints are not rows of 4x4 blocks: a level larger than one stripe
// of the command's work still holds the blocks of one library call.
TEST(ConvertKtx2, AstcLevelsAreTheLibrarysBlocks)
{
    MipbakeTempDir dir;
    const ddstest::Pixels pixels = Picture(320, 240, false);
    ddstest::SavePng(dir.File("in.png"), 320, 240, pixels);
    const ProgramRun run =
        RunTexconv({"convert", "-f", "astc-6x6", "--no-mips", dir.File("in.png"), "-o", dir.File("a.ktx2")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<uint8_t> bgra = ToBgra(pixels);
    const TextureDesc source = {sizeof(TextureDesc), 320, 240, 0, FormatRGBA8, static_cast<uint32_t>(bgra.size()),
                                bgra.data()};
    // Size and data start out empty because GetTextureDataSize works from the dimensions and
    // format; both are filled in before the conversion. At 6x6 the picture takes 54 by 40 blocks,
    // the last column only partly covered, since 320 / 6 is rounded up.
    TextureDesc target = {sizeof(TextureDesc), 320, 240, 0, FormatASTC6x6, 0, nullptr};
    std::vector<uint8_t> blocks(GetTextureDataSize(&target));
    target.DataSize = static_cast<uint32_t>(blocks.size());
    target.Data = blocks.data();
    ASSERT_EQ(ConvertTexture(&source, &target, nullptr, nullptr, 0, 0), ConvertOk);
    // Compares encoded bytes, not decoded pixels, so the command must give the encoder the same
    // input and settings as the direct call with its defaults.
    EXPECT_EQ(ReadKtx2(dir.File("a.ktx2")).Level(0), blocks);
    // A number is astcenc's effort itself: best's preset is 98.
    for (const char* quality : {"98", "best"}) {
        ASSERT_EQ(RunTexconv({"convert", "-f", "astc-6x6", "--no-mips", "--quality", quality, dir.File("in.png"), "-o",
                              dir.File(std::string(quality) + ".ktx2")})
                      .status,
                  0);
    }
    EXPECT_EQ(ReadKtx2(dir.File("98.ktx2")).Level(0), ReadKtx2(dir.File("best.ktx2")).Level(0));
}

// An ASTC level is one call that starts threads of its own, a share of the
// team for each file and level: the files are the same whatever the count.
TEST(ConvertKtx2, AstcFilesAreTheSameOnAnyThreadCount)
{
    MipbakeTempDir dir;
    const std::vector<std::string> inputs = {dir.File("a.png"), dir.File("b.png")};
    ddstest::SavePng(inputs[0], 300, 200, Picture(300, 200, true));
    // 97x131 doesn't divide by the 5x4 footprint (20 by 33 blocks, the last ones partial), while
    // 300x200 does, so the two files cover both cases.
    ddstest::SavePng(inputs[1], 97, 131, Picture(97, 131, false));
    std::vector<std::vector<uint8_t>> first;
    for (const char* threads : {"1", "3", "8"}) {
        SCOPED_TRACE(std::string("OMP_NUM_THREADS=") + threads);
        // Each thread count writes into a directory of its own, so files from an earlier run can't
        // be mistaken for new ones.
        const std::string out = dir.File(std::string("out") + threads + "/");
        // The variable is set for the child process only, which is why this test calls RunProgram
        // with an environment instead of RunTexconv.
        std::vector<std::string> environment = CurrentEnvironment();
        environment.push_back(std::string("OMP_NUM_THREADS=") + threads);
        const ProgramRun run = RunProgram(TEXCONV_PATH, {"texconv", "convert", "-f", "astc-5x4", "--container", "ktx2",
                                                         "--quality", "fast", inputs[0], inputs[1], "-o", out},
                                          environment);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::vector<uint8_t>> files = {ddstest::ReadFileBytes(out + "a.ktx2"),
                                                         ddstest::ReadFileBytes(out + "b.ktx2")};
        // The single-thread run becomes the reference and is compared with itself; the runs with 3
        // and 8 threads are the real checks.
        if (first.empty()) first = files;
        EXPECT_TRUE(files == first);
    }
}

// Float input to the HDR kinds keeps its values beyond 1.0: the levels are
// the library's blocks of the floats as they are, and decoding the file
// gives floats back, alpha beyond 1.0 in the HDR-alpha kind only.
TEST(ConvertKtx2, AstcHdrKindsKeepValuesBeyondOne)
{
    MipbakeTempDir dir;
    const uint32_t width = 40, height = 30;
    astctest::SaveFloatImage(dir.File("in.exr"), width, height, astctest::HdrImage(width, height, true));
    // The values as the file holds them (OpenEXR keeps half floats).
    uint32_t inWidth = 0, inHeight = 0;
    astctest::FloatPixels pixels = astctest::LoadFloatImage(dir.File("in.exr"), &inWidth, &inHeight);
    for (int32_t format : {FormatASTC6x6HDR, FormatASTC6x6HDRAlpha}) {
        const std::string name = GetTextureFormatName(format);
        SCOPED_TRACE(name);
        const std::string file = dir.File(name + ".ktx2");
        const ProgramRun run = RunTexconv({"convert", "-f", name, "--no-mips", dir.File("in.exr"), "-o", file});
        ASSERT_EQ(run.status, 0) << run.err;
        const ParsedKtx2 written = ReadKtx2(file);
        EXPECT_EQ(written.info.Format, format);
        ConvertResult result;
        // The command gets no --quality, so equal blocks also pin its default to
        // ConvertQualityNormal.
        EXPECT_EQ(written.Level(0), astctest::Encode(pixels.data(), FormatRGBAFloat, width, height, format,
                                                     ConvertQualityNormal, &result));

        ASSERT_EQ(RunTexconv({"convert", file, "-o", dir.File(name + ".exr")}).status, 0);
        uint32_t backWidth = 0, backHeight = 0;
        const astctest::FloatPixels back = astctest::LoadFloatImage(dir.File(name + ".exr"), &backWidth, &backHeight);
        ASSERT_EQ(back.size(), pixels.size());
        float brightest = 0.0f, mostOpaque = 0.0f;
        for (size_t i = 0; i < back.size(); ++i) {
            // The floats lie flat, four to a pixel, so every index with remainder 3 is alpha. The
            // reference picks which maximum the next line updates.
            float& most = i % 4 == 3 ? mostOpaque : brightest;
            most = std::max(most, back[i]);
        }
        // Checks limits and not exact values because ASTC is lossy: colour has to stay far above
        // 1.0 in both kinds.
        EXPECT_GT(brightest, 10.0f);
        if (format == FormatASTC6x6HDRAlpha) {
            EXPECT_GT(mostOpaque, 7.0f);
        } else {
            EXPECT_LE(mostOpaque, 1.0f);
        }
    }
}

// A cube map and a volume: each KTX2 level holds every face (or slice) of the
// level the DDS file of the same inputs holds image by image.
TEST(ConvertKtx2, CubeMapsAndVolumesHoldTheDdsFilesImages)
{
    MipbakeTempDir dir;
    std::vector<std::string> faces;
    for (uint32_t face = 0; face < 6; ++face) {
        faces.push_back(dir.File("f" + std::to_string(face) + ".png"));
        ddstest::Pixels pixels = Picture(8, 8, false);
        // Blue gives each image its own constant, from 0 to 200, so faces or slices stored in the
        // wrong order would not compare equal.
        for (auto& pixel : pixels) pixel[2] = static_cast<uint8_t>(face * 40);
        ddstest::SavePng(faces.back(), 8, 8, pixels);
    }
    // The volume uses only the first three pictures as its slices. A depth of 0 in the cube's row
    // is what the KTX2 reader reports for a texture that is not a volume.
    const struct {
        const char* option;
        size_t inputs;
        uint32_t faceCount, depth;
    } kinds[] = {{"--cube", 6, 6, 0}, {"--volume", 3, 1, 3}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.option);
        for (const char* name : {"k.dds", "k.ktx2"}) {
            std::vector<std::string> args = {"convert", kind.option, "-f", "rgba8", "-o", dir.File(name)};
            args.insert(args.end(), faces.begin(), faces.begin() + static_cast<std::ptrdiff_t>(kind.inputs));
            const ProgramRun run = RunTexconv(args);
            ASSERT_EQ(run.status, 0) << run.err;
        }
        const ParsedDds dds = ReadDds(dir.File("k.dds"));
        const ParsedKtx2 ktx2 = ReadKtx2(dir.File("k.ktx2"));
        EXPECT_EQ(ktx2.info.FaceCount, kind.faceCount);
        EXPECT_EQ(ktx2.info.Depth, kind.depth);
        ASSERT_EQ(ktx2.info.LevelCount, dds.info.LevelCount);
        for (uint32_t level = 0; level < dds.info.LevelCount; ++level) {
            std::vector<uint8_t> expected;
            // Depth halves per level but never drops below one: the volume has 3 slices at level 0
            // and 1 from level 1 on, and the cube's 0 becomes 1.
            const uint32_t slices = std::max(1u, kind.depth >> level);
            for (uint32_t image = 0; image < kind.faceCount; ++image) {
                for (uint32_t slice = 0; slice < slices; ++slice) {
                    // Size in the DDS info covers a single image or slice, while in the KTX2 info
                    // it covers the whole level. At level 0 that is 256 bytes against 1536 for the
                    // cube and 768 for the volume.
                    std::vector<uint8_t> part(dds.info.Levels[level].Size);
                    ASSERT_EQ(ReadDdsImage(&dds.info, dds.bytes.data(), dds.bytes.size(), image, level, slice,
                                           part.data(), static_cast<uint32_t>(part.size())),
                              DdsOk);
                    expected.insert(expected.end(), part.begin(), part.end());
                }
            }
            EXPECT_EQ(ktx2.Level(level), expected) << "level " << level;
        }
    }
}

// ktx-parse, the reader of the glTF tool chains, reads what the command writes.
TEST(ConvertKtx2, KtxParseReadsTheCommandsFiles)
{
    REQUIRE_OUTSIDE_READER(MissingKtxParse());
    const std::string modules = NodeModules();
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 64, 32, Picture(64, 32, true));
    ASSERT_EQ(RunTexconv({"convert", "-f", "bc3", "--zstd", dir.File("in.png"), "-o", dir.File("t.ktx2")}).status, 0);
    const ProgramRun run = RunProgram(
        "node", {"node", SOURCE_DIR "/tests/ktx2/ktx_parse_check.mjs", modules, "read", dir.File("t.ktx2")},
        CurrentEnvironment());
    ASSERT_EQ(run.status, 0) << run.err;
    // 137 is Vulkan's BC3_UNORM_BLOCK. The search text has no space after the colon, so it relies
    // on the script printing compact JSON.
    EXPECT_NE(run.out.find("\"vkFormat\":137"), std::string::npos) << run.out.substr(0, 300);
    EXPECT_NE(run.out.find("\"pixelWidth\":64"), std::string::npos);
    // Scheme 2 is Zstandard in the KTX2 standard, so an independent reader confirms that --zstd is
    // declared in the header.
    EXPECT_NE(run.out.find("\"supercompressionScheme\":2"), std::string::npos);
}

}  // namespace
