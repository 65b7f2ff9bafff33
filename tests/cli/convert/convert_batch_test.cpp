// Many inputs into a folder: every good input is converted, every bad one
// is one line naming it (with the decoder's messages indented under it) and
// status 1; nothing half-written stays behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hostile_reproducers.h"
#include "mipbake_run.h"
#include "texconv_run.h"

namespace {

ddstest::Pixels Flat(uint32_t count, uint8_t value) { return ddstest::Pixels(count, {value, value, value, 255}); }

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Lines that name a file ("texconv: <file>: ..."); the decoder's messages
// under them are indented.
size_t CountFailureLines(const std::string& text)
{
    std::istringstream lines(text);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("texconv: ", 0) == 0) {
            ++count;
        } else {
            EXPECT_EQ(line.rfind("  ", 0), 0u) << text;
        }
    }
    return count;
}

}  // namespace

TEST(ConvertBatch, BadInputsFailAloneAndTheOthersAreWritten)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("a.png"), 16, 16, Flat(256, 10));
    ddstest::SavePng(dir.File("b.png"), 20, 12, Flat(240, 200));
    {
        std::ofstream notImage(dir.File("c.png"));
        notImage << "not an image";
    }
    std::vector<uint8_t> cut = ddstest::ReadFileBytes(dir.File("a.png"));
    cut.resize(cut.size() / 2);
    ddstest::WriteFileBytes(dir.File("d.png"), cut);

    const ProgramRun run = RunTexconv({"convert", "-f", "bc3", "-o", dir.File("out/"), dir.File("a.png"),
                                       dir.File("c.png"), dir.File("missing.png"), dir.File("d.png"),
                                       dir.File("b.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(CountFailureLines(run.err), 3u) << run.err;
    for (const char* name : {"c.png: ", "missing.png: No such file", "d.png: "}) {
        EXPECT_NE(run.err.find(dir.File(name)), std::string::npos) << name << "\n" << run.err;
    }
    // The folder was made; it holds the two results and nothing else.
    EXPECT_EQ(Entries(dir.File("out")), (std::vector<std::string>{"a.dds", "b.dds"}));
    EXPECT_EQ(ReadDds(dir.File("out/a.dds")).info.Format, FormatBC3);
    EXPECT_EQ(ReadDds(dir.File("out/b.dds")).info.Width, 20u);
}

TEST(ConvertBatch, InputsWithTheSameNameDoNotOverwriteEachOther)
{
    MipbakeTempDir dir;
    ASSERT_EQ(mkdir(dir.File("one").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(dir.File("two").c_str(), 0777), 0);
    ddstest::SavePng(dir.File("one/x.png"), 4, 4, Flat(16, 0));
    ddstest::SavePng(dir.File("two/x.png"), 4, 4, Flat(16, 255));
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0777), 0);
    const ProgramRun run = RunTexconv({"convert", "-o", dir.File("out"), dir.File("one/x.png"), dir.File("two/x.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(dir.File("two/x.png") + ": output " + dir.File("out/x.dds")), std::string::npos) << run.err;
    // The first one's result.
    const ParsedDds dds = ReadDds(dir.File("out/x.dds"));
    EXPECT_EQ(ddstest::DecodeLevel(FormatBC1, {4, 4, dds.Level(0)})[0][0], 0);
}

TEST(ConvertBatch, ImagesThatCrashTheDecoderAreOneFailureEach)
{
    // The reproducers that crash FreeImage or declare huge sides; those that
    // hang it until the decoder's CPU limit are left to mipbake's tests of
    // the same decoder (15 s each).
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("good1.png"), 16, 16, Flat(256, 10));
    ddstest::SavePng(dir.File("good2.png"), 8, 8, Flat(64, 99));
    std::vector<std::string> args = {"convert", "-o", dir.File("out/"), dir.File("good1.png")};
    const std::vector<HostileFile> hostile = {JpegWithExifIfd0AtOffsetZero(), PbmWithWidth4294967295(),
                                              SunRasterWithHeightFFFFFFFF(), DdsDeclaring32768(),
                                              SgiDeclaring65535()};
    for (const HostileFile& file : hostile) {
        ddstest::WriteFileBytes(dir.File(file.name), file.bytes);
        args.push_back(dir.File(file.name));
    }
    args.push_back(dir.File("good2.png"));
    const ProgramRun run = RunTexconv(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(CountFailureLines(run.err), hostile.size()) << run.err;
    for (const HostileFile& file : hostile) {
        EXPECT_NE(run.err.find("texconv: " + dir.File(file.name) + ": "), std::string::npos) << file.name;
    }
    EXPECT_EQ(Entries(dir.File("out")), (std::vector<std::string>{"good1.dds", "good2.dds"}));
}

TEST(ConvertBatch, AnInterruptedRunLeavesOnlyWholeFiles)
{
    MipbakeTempDir dir;
    // Noise compresses slowly enough for the signal to come mid-run.
    ddstest::Pixels noise(512 * 512);
    uint32_t state = 1;
    for (auto& pixel : noise) {
        state = state * 1664525u + 1013904223u;
        pixel = {static_cast<uint8_t>(state >> 24), static_cast<uint8_t>(state >> 16), static_cast<uint8_t>(state >> 8),
                 255};
    }
    std::vector<std::string> args = {"timeout", "-s", "TERM", "0.4", TEXCONV_PATH, "convert", "-f", "bc3", "-o",
                                     dir.File("out/")};
    for (int i = 0; i < 12; ++i) {
        const std::string name = dir.File("in" + std::to_string(i) + ".png");
        if (i == 0) ddstest::SavePng(name, 512, 512, noise);
        else std::filesystem::copy_file(dir.File("in0.png"), name);
        args.push_back(name);
    }
    const ProgramRun run = RunProgram("timeout", args, CurrentEnvironment());
    ASSERT_TRUE(run.status == 124 || run.status == 0) << run.status << run.err;
    for (const std::string& name : Entries(dir.File("out"))) {
        ASSERT_EQ(name.size() > 4 && name.compare(name.size() - 4, 4, ".dds"), 0) << name;
        const ParsedDds dds = ReadDds(dir.File("out/" + name));  // throws unless whole
        EXPECT_EQ(dds.info.LevelCount, 10u) << name;
    }
}
