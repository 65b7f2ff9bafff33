// Damaged input files: cut short or corrupted PNG, JPEG, Targa and BMP
// images, and a truncated JPEG from the corpus. Each run must end with a
// defined status: 1 with a message and no output at all, or 0 with a
// complete, well-formed pair of files. Nothing half-written or temporary
// may remain (the sanitizer build also fails a run that leaks or misbehaves).
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../support/hostile_images.h"
#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"

namespace {

// Runs mipbake on bytes written to dir/name and checks what the run left.
void ExpectCleanEnd(const std::string& label, const ImageBytes& bytes, const std::string& name = "input")
{
    SCOPED_TRACE(label);
    MipbakeTempDir dir;
    WriteFileBytes(dir.File(name), AsString(bytes));
    const MipbakeRun run = RunMipbake({dir.File(name), dir.File("out")});
    ASSERT_TRUE(run.status == 0 || run.status == 1) << "status " << run.status << "\n" << run.err;
    if (run.status == 1) {
        EXPECT_EQ(run.err.rfind("mipbake: ", 0), 0u) << run.err;
        EXPECT_GT(run.err.size(), 12u) << run.err;
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{name});
        return;
    }
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{name, "out.mbc", "out.mbu"}));
    EXPECT_TRUE(ParseMbakFile(ReadFileBytes(dir.File("out.mbu"))).wellFormed);
    EXPECT_TRUE(ParseMbakFile(ReadFileBytes(dir.File("out.mbc"))).wellFormed);
}

struct Format {
    const char* name;
    FREE_IMAGE_FORMAT format;
};

const Format kFormats[] = {{"png", FIF_PNG}, {"jpeg", FIF_JPEG}, {"targa", FIF_TARGA}, {"bmp", FIF_BMP}};

TEST(MipbakeBadFiles, CutShort)
{
    for (const Format& f : kFormats) {
        const ImageBytes whole = EncodeImage(f.format, 64, 32);
        for (size_t keep : {size_t{1}, size_t{8}, size_t{20}, size_t{60}, whole.size() / 3, whole.size() / 2,
                            whole.size() - 40, whole.size() - 1}) {
            ExpectCleanEnd(std::string(f.name) + " cut to " + std::to_string(keep),
                           ImageBytes(whole.begin(), whole.begin() + static_cast<long>(keep)));
        }
    }
}

// Single bytes overwritten through the header and the start of the data,
// then runs of random bytes over the rest.
TEST(MipbakeBadFiles, Corrupted)
{
    std::mt19937 rng(77);
    for (const Format& f : kFormats) {
        const ImageBytes whole = EncodeImage(f.format, 32, 32);
        for (size_t at = 0; at < 64 && at < whole.size(); at += 4) {
            for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80}}) {
                if (whole[at] == value) continue;
                ImageBytes bytes = whole;
                bytes[at] = value;
                ExpectCleanEnd(std::string(f.name) + " byte " + std::to_string(at) + " = " + std::to_string(value),
                               bytes);
            }
        }
        for (int n = 0; n < 12; ++n) {
            ImageBytes bytes = whole;
            const size_t start = 16 + rng() % (bytes.size() - 16);
            const size_t length = 1 + rng() % 64;
            for (size_t i = start; i < bytes.size() && i < start + length; ++i) bytes[i] = static_cast<uint8_t>(rng());
            ExpectCleanEnd(std::string(f.name) + " noise at " + std::to_string(start), bytes);
        }
    }
}

TEST(MipbakeBadFiles, TruncatedJpegFromTheCorpus)
{
    // A copy of the corpus file ../shared/corpus/truncated.jpg, kept with the tests.
    const std::string path = SOURCE_DIR "/tests/data/truncated.jpg";
    ExpectCleanEnd("truncated.jpg", ReadFileBytes(path), "truncated.jpg");

    MipbakeTempDir dir;
    const MipbakeRun run = RunMipbake({path, dir.File("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "mipbake: unable to load image " + path);
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
