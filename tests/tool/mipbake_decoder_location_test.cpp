// mipbake finds its decoder next to itself, or in ../libexec/texconv/ as
// installed; without one it says so and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"

namespace {

namespace fs = std::filesystem;

TEST(MipbakeDecoderLocation, InstalledLayoutAndMissingDecoder)
{
    MipbakeTempDir dir;
    fs::create_directories(dir.File("bin"));
    fs::create_directories(dir.File("libexec/texconv"));
    // The program is copied away from its build directory. The new bin/ holds no decoder, so the
    // first run can succeed only by way of ../libexec/texconv/.
    fs::copy_file(MIPBAKE_PATH, dir.File("bin/mipbake"));
    fs::copy_file(DECODER_PATH, dir.File("libexec/texconv/texconv-decode"));
    SaveRgbPng(dir.File("in.png"), 4, 4, DetailedPattern);
    MipbakeRunOptions installed;
    installed.program = dir.File("bin/mipbake");

    MipbakeRun run = RunMipbake({dir.File("in.png"), dir.File("out")}, installed);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(FileExists(dir.File("out.mbu")));

    // With the decoder gone from there too, neither searched place has one.
    fs::remove(dir.File("libexec/texconv/texconv-decode"));
    // A new output base is used because out.mbu still exists from the first run and would hide
    // whether this one wrote anything.
    run = RunMipbake({dir.File("in.png"), dir.File("again")}, installed);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "mipbake: cannot start the image decoder: texconv-decode not found next to the program "
                       "or in ../libexec/texconv/");
    EXPECT_FALSE(FileExists(dir.File("again.mbu")));
}

}  // namespace
