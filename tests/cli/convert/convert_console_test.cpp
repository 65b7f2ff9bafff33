// What texconv convert prints: nothing on success unless asked, the -v file
// lines, and the progress line on a terminal only.
#include <gtest/gtest.h>

#include <regex>

#include "mipbake_run.h"
#include "texconv_run.h"

namespace {

void SaveInputs(const MipbakeTempDir& dir)
{
    ddstest::SavePng(dir.File("a.png"), 64, 32, ddstest::Pixels(64 * 32, {90, 20, 200, 255}));
    ddstest::SavePng(dir.File("b.png"), 8, 8, ddstest::Pixels(64, {90, 20, 200, 100}));
}

}  // namespace

TEST(ConvertConsole, VerbosePrintsOneLinePerFile)
{
    MipbakeTempDir dir;
    SaveInputs(dir);
    const ProgramRun run = RunTexconv({"convert", "-v", "-o", dir.File("out/"), dir.File("a.png"), dir.File("b.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::regex aLine(".*/a\\.png -> .*/out/a\\.dds: 64x32 bc1, 7 levels, \\d+ bytes, \\d+\\.\\d\\d s, "
                           "level 0 PSNR (\\d+\\.\\d\\d dB|lossless)\n");
    const std::regex bLine(".*/b\\.png -> .*/out/b\\.dds: 8x8 bc3, 4 levels, \\d+ bytes, .*\n");
    std::smatch match;
    const size_t split = run.out.find('\n') + 1;
    const std::string first = run.out.substr(0, split), second = run.out.substr(split);
    // The two files may finish in either order.
    EXPECT_TRUE((std::regex_match(first, aLine) && std::regex_match(second, bLine)) ||
                (std::regex_match(first, bLine) && std::regex_match(second, aLine)))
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
    const ProgramRun colour = RunTexconv({"convert", "-v", "-f", "bc1", dir.File("a.png"), "-o", dir.File("c.dds")});
    EXPECT_NE(colour.out.find(" dB\n"), std::string::npos) << colour.out;  // 5:6:5 rounds the colour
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
    // Redrawn in place: carriage returns, no line feed before the last state.
    const std::regex progress("\r2/2 files, 100\\.0% of blocks, \\d+:\\d\\d elapsed, 0:00 left *\r?\n$");
    EXPECT_TRUE(std::regex_search(terminal.err, progress)) << terminal.err;
    EXPECT_EQ(std::count(terminal.err.begin(), terminal.err.end(), '\n'), 1) << terminal.err;

    std::vector<std::string> quiet = args;
    quiet.push_back("-q");
    const ProgramRun silent = RunTexconv(quiet, onTerminal);
    EXPECT_EQ(silent.status, 0);
    EXPECT_EQ(silent.err, "");
}
