// Damaged files that crash, hang or exhaust FreeImage when it reads them
// in-process. mipbake decodes in its confined helper, so each run ends within
// the helper's limits with status 1, a message and no files. The reproducers
// are made here from the sample image; the shared ones beside the checkout
// (../shared/hostile/) run as well when they are there.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../support/hostile_reproducers.h"
#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"

namespace {

// The helper's CPU limit is 15 s and its wall-clock deadline 20 s: anything
// near a minute means a run that did not end by them.
constexpr auto kBound = std::chrono::seconds(60);

void ExpectRefusedQuickly(const std::string& input, const MipbakeTempDir& dir, const std::string& name)
{
    const auto start = std::chrono::steady_clock::now();
    const MipbakeRun run = RunMipbake({input, dir.File("out")});
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string unreadable = "mipbake: unable to load image " + input;
    const std::string tooLarge = "mipbake: " + input + ": Image too large (";
    EXPECT_TRUE(run.err == unreadable || run.err.rfind(tooLarge, 0) == 0) << run.err;
    EXPECT_EQ(run.out.rfind(std::string("Built using Freeimage version: ") + FreeImage_GetVersion() + "\n", 0), 0u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{name});
}

struct Reproducer {
    const char* label;
    std::function<HostileFile()> make;
};

void PrintTo(const Reproducer& reproducer, std::ostream* out) { *out << reproducer.label; }

const Reproducer kReproducers[] = {
    {"JpegExifIfd0AtZero", JpegWithExifIfd0AtOffsetZero},
    {"PbmHugeWidth", PbmWithWidth4294967295},
    {"SunRasterHugeHeight", SunRasterWithHeightFFFFFFFF},
    {"SunRasterHugeWidth", SunRasterWithWidthFFFFFFFF},
    {"XbmTruncated", XbmCutAfter200Bytes},
    {"ExrTruncated", ExrCutAfter80Bytes},
    {"ProgressiveJpegHugeHeader", ProgressiveJpegDeclaring32768},
    {"DdsHugeHeader", DdsDeclaring32768},
    {"SgiHugeHeader", SgiDeclaring65535},
};

class MipbakeHostileFiles : public testing::TestWithParam<Reproducer> {};

TEST_P(MipbakeHostileFiles, EndWithStatus1AndNoFiles)
{
    const HostileFile file = GetParam().make();
    MipbakeTempDir dir;
    WriteFileBytes(dir.File(file.name), AsString(file.bytes));
    ExpectRefusedQuickly(dir.File(file.name), dir, file.name);
}

INSTANTIATE_TEST_SUITE_P(Made, MipbakeHostileFiles, testing::ValuesIn(kReproducers),
                         [](const testing::TestParamInfo<Reproducer>& info) { return info.param.label; });

std::vector<std::string> SharedReproducers()
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR "/../shared/hostile", ignored)) {
        if (entry.path().extension() != ".md") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back("");  // keeps the suite instantiated; the test then skips
    return names;
}

class MipbakeSharedHostileFiles : public testing::TestWithParam<std::string> {};

TEST_P(MipbakeSharedHostileFiles, EndWithStatus1AndNoFiles)
{
    if (GetParam().empty()) GTEST_SKIP() << "no ../shared/hostile/ beside the checkout";
    MipbakeTempDir dir;
    const std::string name = GetParam();
    WriteFileBytes(dir.File(name), AsString(ReadFileBytes(SOURCE_DIR "/../shared/hostile/" + name)));
    ExpectRefusedQuickly(dir.File(name), dir, name);
}

INSTANTIATE_TEST_SUITE_P(Shared, MipbakeSharedHostileFiles, testing::ValuesIn(SharedReproducers()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string label = info.param.empty() ? "none" : info.param;
                             for (char& c : label) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return label;
                         });

}  // namespace
