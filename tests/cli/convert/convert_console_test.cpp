// What texconv convert prints: nothing on success unless asked, the -v file
// lines, and the progress line on a terminal only.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "mipbake_images.h"
#include "mipbake_run.h"
#include "texconv_run.h"

namespace {

void SaveInputs(const MipbakeTempDir& dir)
{
    ddstest::SavePng(dir.File("a.png"), 64, 32, ddstest::Pixels(64 * 32, {90, 20, 200, 255}));
    ddstest::SavePng(dir.File("b.png"), 8, 8, ddstest::Pixels(64, {90, 20, 200, 100}));
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "<input> -> <output>: <sides> <format>, <n> levels, <bytes> bytes, <t> s, level 0 PSNR <x> dB|lossless"
bool IsFileLine(const std::string& line, const std::string& start)
{
    const size_t bytes = line.find(" bytes, ");
    const size_t seconds = line.find(" s, level 0 PSNR ");
    return StartsWith(line, start) && bytes != std::string::npos && seconds != std::string::npos && bytes < seconds &&
           (EndsWith(line, " dB") || EndsWith(line, " lossless"));
}

}  // namespace

TEST(ConvertConsole, VerbosePrintsOneLinePerFile)
{
    MipbakeTempDir dir;
    SaveInputs(dir);
    const ProgramRun run = RunTexconv({"convert", "-v", "-o", dir.File("out/"), dir.File("a.png"), dir.File("b.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string a = dir.File("a.png") + " -> " + dir.File("out/a.dds") + ": 64x32 bc1, 7 levels, ";
    const std::string b = dir.File("b.png") + " -> " + dir.File("out/b.dds") + ": 8x8 bc3, 4 levels, ";
    ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
    const size_t split = run.out.find('\n');
    const std::string first = run.out.substr(0, split), second = run.out.substr(split + 1, run.out.size() - split - 2);
    // The two files may finish in either order.
    EXPECT_TRUE((IsFileLine(first, a) && IsFileLine(second, b)) || (IsFileLine(first, b) && IsFileLine(second, a)))
        << run.out;
}

TEST(ConvertConsole, VerbosePsnrComparesWithTheCompressedPixels)
{
    MipbakeTempDir dir;
    SaveInputs(dir);
    // Uncompressed 8-bit output of an 8-bit image loses nothing.
    const ProgramRun exact = RunTexconv({"convert", "-v", "-f", "rgba8", dir.File("b.png"), "-o", dir.File("b.dds")});
    EXPECT_NE(exact.out.find("level 0 PSNR lossless\n"), std::string::npos) << exact.out;
    // BC4 keeps red only: one flat value is stored exactly, whatever green and blue hold.
    const ProgramRun red = RunTexconv({"convert", "-v", "-f", "bc4", dir.File("a.png"), "-o", dir.File("a.dds")});
    EXPECT_NE(red.out.find("level 0 PSNR lossless\n"), std::string::npos) << red.out;
    // a.png's flat colour happens to decode exactly from BC1 in 8 bits; a
    // ramp of colours cannot: 5:6:5 endpoints round them.
    ddstest::Pixels ramp(64);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = {static_cast<uint8_t>(i * 4), static_cast<uint8_t>(255 - i * 3), 77, 255};
    ddstest::SavePng(dir.File("ramp.png"), 8, 8, ramp);
    const ProgramRun colour = RunTexconv({"convert", "-v", "-f", "bc1", dir.File("ramp.png"), "-o", dir.File("c.dds")});
    EXPECT_NE(colour.out.find(" dB\n"), std::string::npos) << colour.out;
    const ProgramRun flat = RunTexconv({"convert", "-v", "-f", "bc1", dir.File("a.png"), "-o", dir.File("d.dds")});
    EXPECT_NE(flat.out.find("level 0 PSNR lossless\n"), std::string::npos) << flat.out;
}

TEST(ConvertConsole, ProgressLineOnlyOnATerminalAndNotWithQuiet)
{
    MipbakeTempDir dir;
    SaveInputs(dir);
    const std::vector<std::string> args = {"convert", "-o", dir.File("out/"), dir.File("a.png"), dir.File("b.png")};

    const ProgramRun piped = RunTexconv(args);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");

    ProgramRunOptions onTerminal;
    onTerminal.errorOnTerminal = true;
    const ProgramRun terminal = RunTexconv(args, onTerminal);
    EXPECT_EQ(terminal.status, 0);
    // Redrawn in place: carriage returns, one line feed after the last state
    // (which the terminal hands on as a carriage return and a line feed).
    ASSERT_TRUE(EndsWith(terminal.err, "\r\n")) << terminal.err;
    EXPECT_EQ(std::count(terminal.err.begin(), terminal.err.end(), '\n'), 1) << terminal.err;
    const std::string drawn = terminal.err.substr(0, terminal.err.size() - 2);
    const std::string last = drawn.substr(drawn.rfind('\r') + 1);
    EXPECT_TRUE(StartsWith(last, "2/2 files, 100.0% of blocks, ")) << terminal.err;
    EXPECT_NE(last.find(" elapsed, 0:00 left"), std::string::npos) << terminal.err;
    EXPECT_EQ(std::count(terminal.err.begin(), terminal.err.end(), '\n'), 1) << terminal.err;

    std::vector<std::string> quiet = args;
    quiet.push_back("-q");
    const ProgramRun silent = RunTexconv(quiet, onTerminal);
    EXPECT_EQ(silent.status, 0);
    EXPECT_EQ(silent.err, "");
}

// What the image decoder says about a file: under its name, one indented line
// each, unless -q; under the failure line when the file cannot be read.
TEST(ConvertConsole, DecoderWarningsAreShownUnderTheFilesName)
{
    MipbakeTempDir dir;
    FIBITMAP* noise = FreeImage_Allocate(64, 64, 24);
    for (int y = 0; y < 64; ++y) {
        BYTE* row = FreeImage_GetScanLine(noise, y);
        for (int i = 0; i < 64 * 3; ++i) row[i] = static_cast<BYTE>((i * 97 + y * 53) ^ (i * y));
    }
    ASSERT_TRUE(FreeImage_Save(FIF_JPEG, noise, dir.File("full.jpg").c_str(), JPEG_QUALITYSUPERB));
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, noise, dir.File("full.png").c_str(), 0));
    FreeImage_Unload(noise);
    for (const char* name : {"jpg", "png"}) {
        std::vector<uint8_t> bytes = ReadFileBytes(dir.File(std::string("full.") + name));
        bytes.resize(bytes.size() / 2);
        WriteFileBytes(dir.File(std::string("cut.") + name), std::string(bytes.begin(), bytes.end()));
    }

    const std::string jpeg = dir.File("cut.jpg");
    const ProgramRun warned = RunTexconv({"convert", jpeg, "-o", dir.File("a.dds")});
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.err, "texconv: " + jpeg + ": the image decoder warns:\n  Premature end of JPEG file\n");
    const ProgramRun quiet = RunTexconv({"convert", "-q", jpeg, "-o", dir.File("b.dds")});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");

    const std::string png = dir.File("cut.png");
    const ProgramRun failed = RunTexconv({"convert", png, "-o", dir.File("c.dds")});
    EXPECT_EQ(failed.status, 1);
    const std::string line = "texconv: " + png + ": unable to load image\n  ";
    ASSERT_TRUE(StartsWith(failed.err, line)) << failed.err;
    const std::string details = failed.err.substr(line.size() - 2);
    for (size_t at = 0; at < details.size(); at = details.find('\n', at) + 1) {
        EXPECT_EQ(details.compare(at, 2, "  "), 0) << failed.err;
    }
    const ProgramRun failedQuietly = RunTexconv({"convert", "-q", png, "-o", dir.File("c.dds")});
    EXPECT_EQ(failedQuietly.err, "texconv: " + png + ": unable to load image\n");
}

// Cube maps, arrays, volumes and panoramas show the same lines for each image
// they are built from.
TEST(ConvertConsole, KindBuildsShowDecoderWarningsOfEachImage)
{
    MipbakeTempDir dir;
    FIBITMAP* noise = FreeImage_Allocate(64, 32, 24);
    for (int y = 0; y < 32; ++y) {
        BYTE* row = FreeImage_GetScanLine(noise, y);
        for (int i = 0; i < 64 * 3; ++i) row[i] = static_cast<BYTE>((i * 97 + y * 53) ^ (i * y));
    }
    ASSERT_TRUE(FreeImage_Save(FIF_JPEG, noise, dir.File("full.jpg").c_str(), JPEG_QUALITYSUPERB));
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, noise, dir.File("full.png").c_str(), 0));
    FreeImage_Unload(noise);
    for (const char* name : {"jpg", "png"}) {
        std::vector<uint8_t> bytes = ReadFileBytes(dir.File(std::string("full.") + name));
        bytes.resize(bytes.size() / 2);
        WriteFileBytes(dir.File(std::string("cut.") + name), std::string(bytes.begin(), bytes.end()));
    }
    const std::string jpeg = dir.File("cut.jpg"), png = dir.File("cut.png"), whole = dir.File("full.png");
    const std::string warned = "texconv: " + jpeg + ": the image decoder warns:\n  Premature end of JPEG file\n";
    const std::vector<std::vector<std::string>> builds = {
        {"--array", whole, jpeg}, {"--volume", jpeg, whole}, {"--cube-from-latlong", "8", jpeg}};
    for (const std::vector<std::string>& build : builds) {
        std::vector<std::string> args = {"convert", "-o", dir.File("kind.dds")};
        args.insert(args.end(), build.begin(), build.end());
        const ProgramRun run = RunTexconv(args);
        EXPECT_EQ(run.status, 0) << build[0] << run.err;
        EXPECT_EQ(run.err, warned) << build[0];
        args.push_back("-q");
        EXPECT_EQ(RunTexconv(args).err, "") << build[0];
    }

    const std::string output = dir.File("failed.dds");
    const ProgramRun failed = RunTexconv({"convert", "--array", whole, png, "-o", output});
    EXPECT_EQ(failed.status, 1);
    const std::string line = "texconv: " + output + ": " + png + ": unable to load image\n  ";
    ASSERT_TRUE(StartsWith(failed.err, line)) << failed.err;
    const std::string details = failed.err.substr(line.size() - 2);
    for (size_t at = 0; at < details.size(); at = details.find('\n', at) + 1) {
        EXPECT_EQ(details.compare(at, 2, "  "), 0) << failed.err;
    }
    const ProgramRun failedQuietly = RunTexconv({"convert", "-q", "--array", whole, png, "-o", output});
    EXPECT_EQ(failedQuietly.err, "texconv: " + output + ": " + png + ": unable to load image\n");
}
