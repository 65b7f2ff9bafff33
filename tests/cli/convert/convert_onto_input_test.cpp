// texconv convert never writes over one of its inputs: an output that is an
// input (by its own name, another spelling of it, a symbolic or hard link,
// a folder's output named as an input) is refused with status 1 and the
// file keeps its bytes and its modification time; the other inputs of the
// run are still converted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>

#include "tests/support/mipbake_run.h"
#include "tests/support/texconv_run.h"

namespace {

ddstest::Pixels Picture()
{
    ddstest::Pixels pixels;
    for (uint32_t i = 0; i < 64; ++i) {
        pixels.push_back({static_cast<uint8_t>(i * 4), static_cast<uint8_t>(255 - i), 90, 255});
    }
    return pixels;
}

// A modification time long past, which any write would replace.
constexpr time_t kOldTime = 1000000000;

void SetOldTime(const std::string& path)
{
    const utimbuf times = {kOldTime, kOldTime};
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

time_t ModificationTime(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mtime;
}

struct OntoInputCase {
    const char* what;
    std::vector<std::string> args;  // after "convert"; "@" stands for the temporary directory
    const char* input;              // the file that must stay as it is
    const char* message;            // part of its failure line
    const char* converted;          // another output of the run, or null
    bool ontoAnother = false;       // the output is another input's file, not its own
};

}  // namespace

TEST(ConvertOntoInput, AnOutputThatIsAnInputIsRefusedAndTheFileLeftAsItIs)
{
    const std::string itself = "is this input itself; not converted (the file is left as it is)";
    const std::string another = "is another input of this run; not converted";
    const OntoInputCase cases[] = {
        {"a DDS file onto itself", {"@same.dds", "-o", "@same.dds"}, "same.dds", "the output @same.dds ", nullptr},
        {"through a symbolic link", {"@same.dds", "-o", "@link.dds"}, "same.dds", "the output @link.dds ", nullptr},
        {"through a hard link", {"@same.dds", "-o", "@hard.dds"}, "same.dds", "the output @hard.dds ", nullptr},
        {"another spelling", {"@same.dds", "-o", "@sub/../same.dds"}, "same.dds", "the output @sub/../same.dds ",
         nullptr},
        {"into a KTX2 file onto itself", {"@same.ktx2", "-o", "@same.ktx2"}, "same.ktx2", "", nullptr},
        {"an image decoded onto itself", {"@x.png", "-o", "@x.png"}, "x.png", "the output @x.png ", nullptr},
        {"a DDS file decoded onto its link", {"@same.dds", "-o", "@png-link.png"}, "same.dds", "", nullptr},
        {"the folder of the input", {"@same.dds", "@x.png", "-o", "@"}, "same.dds", "the output @same.dds ",
         "x.dds"},
        {"a folder output that is another input", {"@same.png", "@same.dds", "-o", "@"}, "same.dds", "", nullptr,
         true},
        {"an array onto one of its layers", {"--array", "@x.png", "@same.dds", "-o", "@same.dds"}, "same.dds", "",
         nullptr},
    };
    for (const OntoInputCase& c : cases) {
        SCOPED_TRACE(c.what);
        MipbakeTempDir dir;
        ddstest::SavePng(dir.File("x.png"), 8, 8, Picture());
        ddstest::SavePng(dir.File("same.png"), 8, 8, Picture());
        ASSERT_EQ(RunTexconv({"convert", dir.File("x.png"), "-o", dir.File("same.dds")}).status, 0);
        ASSERT_EQ(RunTexconv({"convert", dir.File("x.png"), "-o", dir.File("same.ktx2")}).status, 0);
        ASSERT_EQ(symlink("same.dds", dir.File("link.dds").c_str()), 0);
        ASSERT_EQ(symlink("same.dds", dir.File("png-link.png").c_str()), 0);
        ASSERT_EQ(link(dir.File("same.dds").c_str(), dir.File("hard.dds").c_str()), 0);
        std::filesystem::create_directory(dir.File("sub"));
        const std::string input = dir.File(c.input);
        SetOldTime(input);
        const std::vector<uint8_t> before = ddstest::ReadFileBytes(input);

        std::vector<std::string> args = {"convert"};
        for (const std::string& arg : c.args) {
            args.push_back(arg == "@" ? dir.path() + "/" : arg[0] == '@' ? dir.File(arg.substr(1)) : arg);
        }
        const ProgramRun run = RunTexconv(args);
        EXPECT_EQ(run.status, 1) << run.err;
        std::string message = c.message;
        if (message.find('@') != std::string::npos) message.replace(message.find('@'), 1, dir.path() + "/");
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.ontoAnother ? another : itself), std::string::npos) << run.err;
        EXPECT_EQ(ddstest::ReadFileBytes(input), before);
        EXPECT_EQ(ModificationTime(input), kOldTime);
        if (c.converted != nullptr) {
            EXPECT_TRUE(std::filesystem::exists(dir.File(c.converted)));
        }
    }
}
