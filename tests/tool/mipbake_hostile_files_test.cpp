// Damaged files that crash, hang or exhaust FreeImage when it reads them
// in-process. mipbake decodes in its confined helper, so each run ends within
// the helper's limits with status 1, a message and no files. The reproducers
// are made here from the sample image; tests/data/hostile/ holds the same
// kinds made elsewhere, as fixed bytes.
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
#include "DecodeProtocol.h"

namespace {

// The helper's CPU limit is 15 s and its wall-clock deadline 20 s: anything
// near a minute means a run that did not end by them.
constexpr auto kBound = std::chrono::seconds(60);

// Files whose reader never returns run into the CPU limit; the runs lower it
// to 1 s (the helper then gets SIGKILL after 2 s) rather than wait for 15 s.
enum class Reader { Ends, NeverReturns };

void ExpectRefusedQuickly(const std::string& input, const MipbakeTempDir& dir, const std::string& name, Reader reader)
{
    MipbakeRunOptions options;
    if (reader == Reader::NeverReturns) options.environment = {DECODE_CPU_SECONDS_VARIABLE "=1"};
    const auto start = std::chrono::steady_clock::now();
    const MipbakeRun run = RunMipbake({input, dir.File("out")}, options);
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
    Reader reader = Reader::Ends;
};

void PrintTo(const Reproducer& reproducer, std::ostream* out) { *out << reproducer.label; }

const Reproducer kReproducers[] = {
    {"JpegExifIfd0AtZero", JpegWithExifIfd0AtOffsetZero},
    {"PbmHugeWidth", PbmWithWidth4294967295},
    {"SunRasterHugeHeight", SunRasterWithHeightFFFFFFFF},
    {"SunRasterHugeWidth", SunRasterWithWidthFFFFFFFF},
    {"XbmTruncated", XbmCutAfter200Bytes, Reader::NeverReturns},
    {"ExrTruncated", ExrCutAfter80Bytes, Reader::NeverReturns},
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
    ExpectRefusedQuickly(dir.File(file.name), dir, file.name, GetParam().reader);
}

INSTANTIATE_TEST_SUITE_P(Made, MipbakeHostileFiles, testing::ValuesIn(kReproducers),
                         [](const testing::TestParamInfo<Reproducer>& info) { return info.param.label; });

// The files of tests/data/hostile/ (its README.md says what each does to FreeImage).
struct StoredReproducer {
    const char* name;
    Reader reader;
};

void PrintTo(const StoredReproducer& file, std::ostream* out) { *out << file.name; }

const StoredReproducer kStoredReproducers[] = {
    {"exr_sample64_truncated_80.exr", Reader::NeverReturns},
    {"jpeg_exif_ifd0_offset0.jpg", Reader::Ends},
    {"jpeg_progressive_header_32768x32768.jpg", Reader::Ends},
    {"pbm_width_4294967295.pbm", Reader::Ends},
    {"ras_height_ffffffff.ras", Reader::Ends},
    {"xbm_sample64_truncated_200.xbm", Reader::NeverReturns},
};

const std::string kStoredFolder = SOURCE_DIR "/tests/data/hostile/";

class MipbakeStoredHostileFiles : public testing::TestWithParam<StoredReproducer> {};

TEST_P(MipbakeStoredHostileFiles, EndWithStatus1AndNoFiles)
{
    MipbakeTempDir dir;
    const std::string name = GetParam().name;
    const std::string bytes = AsString(ReadFileBytes(kStoredFolder + name));
    ASSERT_FALSE(bytes.empty()) << kStoredFolder + name;
    WriteFileBytes(dir.File(name), bytes);
    ExpectRefusedQuickly(dir.File(name), dir, name, GetParam().reader);
}

// Every file of the folder is in the table.
TEST(MipbakeStoredHostileFiles, TheTableListsEveryFile)
{
    std::vector<std::string> stored, listed;
    for (const auto& entry : std::filesystem::directory_iterator(kStoredFolder)) {
        if (entry.path().extension() != ".md") stored.push_back(entry.path().filename().string());
    }
    for (const StoredReproducer& file : kStoredReproducers) listed.push_back(file.name);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, listed);
}

INSTANTIATE_TEST_SUITE_P(Stored, MipbakeStoredHostileFiles, testing::ValuesIn(kStoredReproducers),
                         [](const testing::TestParamInfo<StoredReproducer>& info) {
                             std::string label = info.param.name;
                             for (char& c : label) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return label;
                         });

}  // namespace
