// Folders as inputs of texconv convert: without -R each one fails alone;
// with -R the images below it are written into the same subfolders of -o.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "mipbake_run.h"
#include "texconv_run.h"

namespace {

void SaveImage(const std::string& path) { ddstest::SavePng(path, 8, 4, ddstest::Pixels(32, {90, 20, 200, 255})); }

// assets/: rock.png, Grass.PNG, notes.txt, .hidden.png, sub/metal.png,
// sub/broken.png (not an image), sub/deep/leaf.png, sub/loop -> .. (a loop).
std::string MakeAssets(const MipbakeTempDir& dir)
{
    const std::string assets = dir.File("assets");
    for (const char* folder : {"", "/sub", "/sub/deep"}) EXPECT_EQ(mkdir((assets + folder).c_str(), 0777), 0);
    for (const char* image : {"/rock.png", "/Grass.PNG", "/.hidden.png", "/sub/metal.png", "/sub/deep/leaf.png"}) {
        SaveImage(assets + image);
    }
    std::ofstream(assets + "/notes.txt") << "notes";
    std::ofstream(assets + "/sub/broken.png") << "not an image";
    EXPECT_EQ(symlink("..", (assets + "/sub/loop").c_str()), 0);
    return assets;
}

// The files below folder, by their paths below it.
std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), folder));
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(ConvertTree, WithoutRecursionAFolderFailsAloneAndTheOtherInputsAreConverted)
{
    MipbakeTempDir dir;
    const std::string assets = MakeAssets(dir);
    SaveImage(dir.File("other.png"));
    const ProgramRun run = RunTexconv({"convert", assets, dir.File("other.png"), "-o", dir.File("out/")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "texconv: " + assets + ": is a folder (use -R to convert the images inside)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FilesBelow(dir.File("out")), (std::vector<std::string>{"other.dds"}));
}

TEST(ConvertTree, RecursionMirrorsTheTreeAndCountsWhatItDid)
{
    MipbakeTempDir dir;
    const std::string assets = MakeAssets(dir);
    SaveImage(dir.File("other.png"));
    // -o names no folder yet and has no trailing '/': with -R it is one.
    const ProgramRun run = RunTexconv({"convert", "-R", assets, dir.File("other.png"), "-o", dir.File("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("texconv: " + assets + "/sub/broken.png: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Skipped: notes.txt, .hidden.png, the loop.
    EXPECT_EQ(run.out, "5 converted, 3 skipped, 1 failed\n");
    EXPECT_EQ(FilesBelow(dir.File("out")), (std::vector<std::string>{"Grass.dds", "other.dds", "rock.dds",
                                                                      "sub/deep/leaf.dds", "sub/metal.dds"}));
    const ParsedDds leaf = ReadDds(dir.File("out/sub/deep/leaf.dds"));
    EXPECT_EQ(leaf.info.Width, 8u);
    EXPECT_EQ(leaf.info.Format, FormatBC1);

    const ProgramRun quiet = RunTexconv({"convert", "--recursive", "-q", assets, "-o", dir.File("out")});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.out, "");
}

TEST(ConvertTree, OutputsInsideTheTreeAreNotTakenAsInputsAgain)
{
    MipbakeTempDir dir;
    const std::string assets = MakeAssets(dir);
    ASSERT_EQ(unlink((assets + "/sub/broken.png").c_str()), 0);
    const std::vector<std::string> sources = FilesBelow(assets);
    // Into a folder of the tree, made before the walk: no run walks into it.
    for (int pass = 0; pass < 2; ++pass) {
        const ProgramRun run = RunTexconv({"convert", "-R", assets, "-o", assets + "/dds/"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "4 converted, 4 skipped, 0 failed\n");
    }
    EXPECT_EQ(FilesBelow(assets + "/dds"),
              (std::vector<std::string>{"Grass.dds", "rock.dds", "sub/deep/leaf.dds", "sub/metal.dds"}));
    std::filesystem::remove_all(assets + "/dds");
    // Into the tree itself: the second run skips the first one's files
    // rather than convert them onto themselves.
    for (int pass = 0; pass < 2; ++pass) {
        const ProgramRun run = RunTexconv({"convert", "-R", assets + "/", "-o", assets});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, pass == 0 ? "4 converted, 3 skipped, 0 failed\n" : "4 converted, 7 skipped, 0 failed\n");
    }
    std::vector<std::string> expected = sources;
    for (const char* written : {"Grass.dds", "rock.dds", "sub/deep/leaf.dds", "sub/metal.dds"}) {
        expected.push_back(written);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesBelow(assets), expected);
}

TEST(ConvertTree, RecursionNeedsAFolderForTheOutput)
{
    MipbakeTempDir dir;
    const std::string assets = MakeAssets(dir);
    SaveImage(dir.File("taken"));
    for (const std::string& output : {dir.File("all.dds"), dir.File("all.png"), dir.File("taken")}) {
        const ProgramRun run = RunTexconv({"convert", "-R", assets, "-o", output});
        EXPECT_EQ(run.status, 2) << output;
        EXPECT_NE(run.err.find("-R needs a folder for -o, not the file '" + output + "'"), std::string::npos)
            << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("all.dds")));
}
