// A failed mipbake run leaves no partial files and keeps the outputs of an earlier run.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"

namespace {

// The version comes from the FreeImage that this test is linked with, so it has to be the same one
// that mipbake reports.
std::string VersionLine() { return std::string("Built using Freeimage version: ") + FreeImage_GetVersion() + "\n"; }

// Standard output up to the start of the level generation. The count leaves out level 0: 64x64
// gives 6 (32, 16, 8, 4, 2, 1) and 4x4 gives 2.
std::string LoadedLines(const std::string& input, const char* size, int mipmaps)
{
    return VersionLine() + "mipbake: Loaded " + input + ": " + size + " 24bpp\n" + "mipbake: generating " +
           std::to_string(mipmaps) + " mipmaps\n";
}

TEST(MipbakeFailedRun, OutputDirectoryThatCannotBeWritten)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    SaveRgbPng(input, 8, 8, DetailedPattern);
    // A regular file used as a directory fails for another reason than a missing directory, yet
    // must give the same message.
    WriteFileBytes(dir.File("plain-file"), "x");

    std::vector<std::string> bases = {dir.File("no-such-dir/out"), dir.File("plain-file/out")};
    if (geteuid() != 0) {  // permissions do not stop root
        ASSERT_EQ(mkdir(dir.File("read-only").c_str(), 0555), 0);
        bases.push_back(dir.File("read-only/out"));
    }
    for (const std::string& base : bases) {
        SCOPED_TRACE(base);
        const MipbakeRun run = RunMipbake({input, base});
        EXPECT_EQ(run.status, 1);
        // No "generating" line follows, so the output files are opened after the image is loaded
        // and before any level is made.
        EXPECT_EQ(run.out, VersionLine() + "mipbake: Loaded " + input + ": 8x8 24bpp\n");
        EXPECT_EQ(run.err, "mipbake: unable to open output file");
    }
    std::vector<std::string> expected = {"in.png", "plain-file"};
    if (geteuid() != 0) expected.insert(expected.begin() + 1, "read-only");
    EXPECT_EQ(dir.Entries(), expected);
}

// A file size limit makes writes fail the way a full disk does.
TEST(MipbakeFailedRun, FailedWriteIsFatalAndKeepsEarlierOutputs)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    SaveRgbPng(input, 64, 64, DetailedPattern);
    WriteFileBytes(dir.File("out.mbu"), "earlier mbu");
    WriteFileBytes(dir.File("out.mbc"), "earlier mbc");

    MipbakeRunOptions limited;
    // Level 0 is 64 x 64 x 3 = 12288 bytes of RGB, so the limit is met while the first level is
    // being written.
    limited.fileSizeLimit = 1000;  // less than level 0 of the .mbu file
    const MipbakeRun run = RunMipbake({input, dir.File("out")}, limited);
    // Exceeding the limit raises SIGXFSZ, which by default kills the process. An ordinary status 1
    // therefore needs that signal ignored or handled, so that the write returns an error instead.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, LoadedLines(input, "64x64", 6));
    // The message gives the final name, although the earlier contents under that name must survive
    // the failed write.
    EXPECT_EQ(run.err, "mipbake: error while writing " + dir.File("out.mbu") + ": File too large");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.png", "out.mbc", "out.mbu"}));
    const std::vector<uint8_t> mbu = ReadFileBytes(dir.File("out.mbu"));
    const std::vector<uint8_t> mbc = ReadFileBytes(dir.File("out.mbc"));
    EXPECT_EQ(std::string(mbu.begin(), mbu.end()), "earlier mbu");
    EXPECT_EQ(std::string(mbc.begin(), mbc.end()), "earlier mbc");
}

TEST(MipbakeFailedRun, RefusedImageKeepsEarlierOutputs)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    // Width 6 is not a power of two, so the run ends at the image checks.
    SaveRgbPng(input, 6, 8, DetailedPattern);
    WriteFileBytes(dir.File("out.mbu"), "earlier mbu");
    WriteFileBytes(dir.File("out.mbc"), "earlier mbc");
    const MipbakeRun run = RunMipbake({input, dir.File("out")});
    EXPECT_EQ(run.status, 1);
    // 11 bytes is the length of "earlier mbu" and of "earlier mbc".
    EXPECT_EQ(ReadFileBytes(dir.File("out.mbu")).size(), 11u);
    EXPECT_EQ(ReadFileBytes(dir.File("out.mbc")).size(), 11u);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.png", "out.mbc", "out.mbu"}));
}

// The files are put in place only after the last level: when that fails,
// nothing of the run remains.
TEST(MipbakeFailedRun, FinalNameTakenByADirectory)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    SaveRgbPng(input, 4, 4, DetailedPattern);
    // A directory cannot be replaced by a file, so the levels can be written but the last step
    // cannot succeed.
    ASSERT_EQ(mkdir(dir.File("out.mbu").c_str(), 0755), 0);

    const MipbakeRun run = RunMipbake({input, dir.File("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "mipbake: unable to replace output file " + dir.File("out.mbu") + ": Is a directory");
    // Only the start is compared, since more output may follow once the levels are under way.
    EXPECT_EQ(run.out.rfind(LoadedLines(input, "4x4", 2), 0), 0u) << run.out;
    // The out.mbu listed here is the directory made above. The missing out.mbc shows that the
    // other half of the pair is not left behind on its own.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.png", "out.mbu"}));
}

}  // namespace
