// Every file the commands write gets the mode a newly created file gets (0666
// less the umask), also when it replaces a file; output folders are created
// with their parents; an output that cannot be created says why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/mipbake_images.h"
#include "tests/support/mipbake_run.h"
#include "tests/support/texconv_run.h"

namespace {

// Runs texconv and mipbake and then looks at what they left on disk: permission bits, folders and
// error texts. The mode test sets a umask through Umask, which the programs inherit, and reads
// each output's mode back with ModeOf. Its runs depend on their order, because the later ones read
// the out.dds that the first one writes. The folder test first checks outputs that need new
// folders, then prepares a plain file and a valid DDS file, so that each failing run can fail only
// at its output.
mode_t ModeOf(const std::string& path)
{
    // Zeroed first, so that after a failed stat the function returns mode 0, which matches no
    // expected mode.
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // The mask drops the file type but keeps the set-id and sticky bits, so one of those set by
    // mistake would fail the comparison too.
    return status.st_mode & 07777;
}

// Sets the process's umask (inherited by the programs it runs) for a scope.
class Umask {
public:
    // umask returns the old mask as it sets the new one, so one call does both.
    explicit Umask(mode_t mask) : previous(umask(mask)) {}
    ~Umask() { umask(previous); }

private:
    mode_t previous;
};

// The 64 pixels fill the 8x8 images the tests save; the count and that size must change together.
ddstest::Pixels Picture()
{
    ddstest::Pixels pixels;
    for (uint32_t i = 0; i < 64; ++i) pixels.push_back({static_cast<uint8_t>(i * 4), 90, 200, 255});
    return pixels;
}

}  // namespace

TEST(ConvertOutputFiles, EveryWriterGivesTheModeOfANewFile)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 8, 8, Picture());
    const std::vector<std::vector<std::string>> texconvRuns = {
        {"convert", dir.File("in.png"), "-o", dir.File("out.dds")},
        {"convert", dir.File("in.png"), "-o", dir.File("folder/")},
        {"convert", dir.File("out.dds"), "-o", dir.File("out.png")},
        {"convert", dir.File("out.dds"), "-o", dir.File("out.tga")},
        {"info", "--sheet", dir.File("sheet.png"), "--compare", dir.File("in.png"), dir.File("out.dds")},
    };
    const std::vector<std::string> outputs = {"out.dds", "folder/in.dds", "out.png", "out.tga", "sheet.png",
                                              "baked.mbu", "baked.mbc"};
    // New files come out as 0644 under 022 and as 0640 under 027, so a writer with one fixed mode
    // fails in one of the two rounds.
    for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
        // The object needs its name: an unnamed temporary would restore the old mask at the end of
        // this statement, before any program runs.
        const Umask scoped(mask);
        // The second round replaces the files of the first, made stricter meanwhile.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("umask " + std::to_string(mask) + ", round " + std::to_string(round));
            for (const std::vector<std::string>& args : texconvRuns) {
                const ProgramRun run = RunTexconv(args);
                // Stops at the first failure, since the later runs and the mode checks need this
                // output. Leaving the test this way still restores the umask.
                ASSERT_EQ(run.status, 0) << run.err;
            }
            ASSERT_EQ(RunMipbake({dir.File("in.png"), dir.File("baked")}).status, 0);
            for (const std::string& output : outputs) {
                EXPECT_EQ(ModeOf(dir.File(output)), 0666 & ~mask) << output;
                // 0600 is neither 0644 nor 0640, so a writer that keeps the mode of the file it
                // replaces is caught in the second round.
                ASSERT_EQ(chmod(dir.File(output).c_str(), 0600), 0);
            }
        }
    }
}

TEST(ConvertOutputFiles, FoldersAreMadeWithTheirParentsAndFailuresSayWhy)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 8, 8, Picture());
    const ProgramRun deep = RunTexconv({"convert", dir.File("in.png"), "-o", dir.File("new/deep/er/")});
    EXPECT_EQ(deep.status, 0) << deep.err;
    EXPECT_TRUE(std::ifstream(dir.File("new/deep/er/in.dds")).good());
    // Created in two places at once: the second run finds the folders there.
    EXPECT_EQ(RunTexconv({"convert", dir.File("in.png"), "-o", dir.File("new//deep/er")}).status, 0);

    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next run.
    std::ofstream(dir.File("plain")) << "a file";
    ASSERT_EQ(RunTexconv({"convert", dir.File("in.png"), "-o", dir.File("in.dds")}).status, 0);
    // A path ending in '/' asks for a folder, which is created with its parents, so only the plain
    // file in the way stops it. For an output file the folder has to exist already, hence the rows
    // with "missing".
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"convert", dir.File("in.png"), "-o", dir.File("plain/sub/")},
         "texconv: cannot create folder " + dir.File("plain/sub/") + ": Not a directory\n"},
        {{"convert", dir.File("in.png"), "-o", dir.File("missing/sub/x.dds")},
         "texconv: " + dir.File("in.png") + ": cannot create " + dir.File("missing/sub/x.dds") +
             ": No such file or directory\n"},
        {{"convert", dir.File("in.dds"), "-o", dir.File("missing/sub/x.png")},
         "texconv: " + dir.File("in.dds") + ": cannot create " + dir.File("missing/sub/x.png") +
             ": No such file or directory\n"},
        {{"info", "--sheet", dir.File("missing/sheet.png"), "--compare", dir.File("in.png"), dir.File("in.dds")},
         "texconv info: " + dir.File("in.dds") + ": cannot create " + dir.File("missing/sheet.png") +
             ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunTexconv(c.args);
        EXPECT_EQ(run.status, 1) << c.message;
        // The complete error output is compared: one message and no usage line, unlike the errors
        // with status 2.
        EXPECT_EQ(run.err, c.message);
    }
}
