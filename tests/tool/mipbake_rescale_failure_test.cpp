// The level loop with rescales that fail or talk, on one thread and on a
// pool: each failure is reported at its own level, after the levels before
// it were written, with the serial loop's message, and leaves no file
// behind; FreeImage's messages from a rescale appear where a serial loop
// prints them.
#include <FreeImage.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <omp.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"
#include "BaseImage.h"
#include "ConsoleCallbacks.h"
#include "Fatal.h"
#include "MipmapChain.h"

namespace {

// A power of two, so the level widths 32, 16, 8, 4, 2 and 1 all differ and a rescale function can
// tell its level from the width alone.
constexpr uint32_t kSide = 64;  // six levels below the full-size one
constexpr int kBspline = 3;

BaseImage MakeBaseImage()
{
    BaseImage image;
    image.bitmap.reset(FreeImage_Allocate(kSide, kSide, 24));
    for (uint32_t y = 0; y < kSide; ++y) {
        BYTE* row = FreeImage_GetScanLine(image.bitmap.get(), static_cast<int>(y));
        for (uint32_t x = 0; x < kSide; ++x) {
            const Rgb8 colour = DetailedPattern(x, y);
            // FreeImage keeps 24-bit pixels blue first on little-endian machines, so the channels
            // go in reversed.
            row[x * 3] = colour.b;
            row[x * 3 + 1] = colour.g;
            row[x * 3 + 2] = colour.r;
        }
    }
    image.width = image.height = kSide;
    image.bitsPerPixel = 24;
    return image;
}

// Runs BakeMipmaps with standard output going to a file; returns what it printed.
std::string BakeWithOutputCaptured(const std::string& base, const RescaleFunction& rescale,
                                   std::exception_ptr& error)
{
    const BaseImage image = MakeBaseImage();
    // The capture file gets a directory of its own, so it never shows up among the entries of the
    // output directory that the callers check.
    const MipbakeTempDir captureDir;
    const std::string capture = captureDir.File("console");
    // Text still buffered from before must leave now, or it would land in the capture file.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int file = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDOUT_FILENO);
    close(file);
    // Whatever the bake throws is held here so that standard output is restored before the caller
    // makes its assertions. `error` is written only on a throw; a good run leaves it as it was
    // passed in.
    try {
        BakeMipmaps("mipbake", image, kBspline, base.c_str(), rescale);
    } catch (...) {
        error = std::current_exception();
    }
    // Must come before the descriptor is put back, or the buffered tail of the run would go to the
    // real console and be missing from the capture.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    const std::vector<uint8_t> bytes = ReadFileBytes(capture);
    return std::string(bytes.begin(), bytes.end());
}

// The console text of a good run up to the end of the line that announces `level`.
std::string ConsoleUpToLevel(const std::string& console, int level)
{
    const std::string announcement = "Uncompressed mipmap " + std::to_string(level) + ":";
    const size_t at = console.find(announcement);
    if (at == std::string::npos) return "(no such level)";
    return console.substr(0, console.find('\n', at) + 1);
}

// (FreeImage makes no bitmap of pitch 0, so the loop's check for one cannot be reached from here.)
enum class Failure { NullResult, OutOfMemory };

// One way of failing at one level; `level` counts from 1, the first level below the full-size
// image, to 6.
struct FailureCase {
    const char* name;
    Failure failure;
    int level;
    const char* message;  // the FatalError text; null for std::bad_alloc
};

// GoogleTest finds this by argument-dependent lookup and shows the name instead of the raw bytes
// of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The returned function holds its own copy of the case and changes no state, so calls from several
// threads do not affect one another.
RescaleFunction FailingAt(const FailureCase& c)
{
    return [c](FIBITMAP* source, int width, int height, FREE_IMAGE_FILTER filter) -> FIBITMAP* {
        // Level 4, for example, is the request for width 64 >> 4 = 4; the other widths get a real
        // rescale.
        if (width != static_cast<int>(kSide >> c.level)) return FreeImage_Rescale(source, width, height, filter);
        switch (c.failure) {
        case Failure::NullResult: return nullptr;
        case Failure::OutOfMemory: throw std::bad_alloc();
        }
        return nullptr;
    };
}

class MipbakeRescaleFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MipbakeRescaleFailures, ReportedAtTheirLevelLeavingNoFiles)
{
    const FailureCase& c = GetParam();
    MipbakeTempDir good;
    std::exception_ptr noError;
    // A run with no failure supplies the reference text; a failing run must print exactly its
    // beginning.
    const std::string fullConsole = BakeWithOutputCaptured(good.File("out"), FreeImage_Rescale, noError);
    ASSERT_FALSE(noError);

    // One thread is the serial loop, three must share six levels, and sixteen exceed the number of
    // levels.
    for (int threads : {1, 3, 16}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        omp_set_num_threads(threads);
        MipbakeTempDir dir;
        // Planted so that a failed run which replaces or deletes an earlier output is noticed.
        WriteFileBytes(dir.File("out.mbu"), "earlier mbu");
        std::exception_ptr error;
        const std::string console = BakeWithOutputCaptured(dir.File("out"), FailingAt(c), error);
        // Has to stop the test here, since rethrowing a null exception_ptr is undefined.
        ASSERT_TRUE(error);
        if (c.message != nullptr) {
            try {
                std::rethrow_exception(error);
            } catch (const FatalError& fatal) {
                EXPECT_EQ(fatal.status, 1);
                EXPECT_EQ(std::string(fatal.what()), c.message);
            } catch (...) {
                ADD_FAILURE() << "not a FatalError";
            }
        } else {
            EXPECT_THROW(std::rethrow_exception(error), std::bad_alloc);
        }
        // For a failure at level 4 the text ends with the line announcing level 4: levels 1 to 3
        // are complete and nothing of level 5 appears, even if a pool thread had already rescaled
        // it.
        EXPECT_EQ(console, ConsoleUpToLevel(fullConsole, c.level));
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.mbu"});
        const std::vector<uint8_t> kept = ReadFileBytes(dir.File("out.mbu"));
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier mbu");
    }
    omp_set_num_threads(omp_get_num_procs());
}

// Levels 1, 4 and 6 are the first, a middle and the last one. The names become part of the test
// names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, MipbakeRescaleFailures,
                         ::testing::Values(FailureCase{"null_first", Failure::NullResult, 1, "Failed to rescale mipmap 1\n"},
                                           FailureCase{"null_middle", Failure::NullResult, 4, "Failed to rescale mipmap 4\n"},
                                           FailureCase{"null_last", Failure::NullResult, 6, "Failed to rescale mipmap 6\n"},
                                           FailureCase{"out_of_memory", Failure::OutOfMemory, 5, nullptr}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(MipbakeRescaleMessages, PrintedWithinTheirLevelsRescaleStep)
{
    // The handler is global to FreeImage, so it stays in force for every run below until it is
    // cleared at the end.
    FreeImage_SetOutputMessage(PrintFreeImageMessage);
    const RescaleFunction talking = [](FIBITMAP* source, int width, int height, FREE_IMAGE_FILTER filter) {
        FreeImage_OutputMessageProc(FIF_PNG, "rescaling to %dx%d", width, height);
        // Width 8 is level 3; its second message checks that several messages from one rescale
        // stay together and in order.
        if (width == 8) FreeImage_OutputMessageProc(FIF_TARGA, "and once more");
        return FreeImage_Rescale(source, width, height, filter);
    };
    MipbakeTempDir good;
    std::exception_ptr error;
    const std::string quiet = BakeWithOutputCaptured(good.File("out"), FreeImage_Rescale, error);
    ASSERT_FALSE(error);
    // The serial loop prints each level's messages right after announcing it.
    std::string expected = quiet;
    for (int level = 1; level <= 6; ++level) {
        const uint32_t side = kSide >> level;
        std::string messages = "\n*** PNG Format\nrescaling to " + std::to_string(side) + "x" + std::to_string(side) + " ***\n";
        if (side == 8) messages += "\n*** TARGA Format\nand once more ***\n";
        // Searched afresh for each level, because the earlier insertions have shifted the later
        // lines.
        const size_t lineEnd = expected.find('\n', expected.find("Uncompressed mipmap " + std::to_string(level) + ":"));
        expected.insert(lineEnd + 1, messages);
    }
    for (int threads : {1, 3, 16}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        omp_set_num_threads(threads);
        MipbakeTempDir dir;
        const std::string console = BakeWithOutputCaptured(dir.File("out"), talking, error);
        EXPECT_FALSE(error);
        EXPECT_EQ(console, expected);
        // Messages may change only the console: the file must match the quiet run byte for byte.
        EXPECT_EQ(ReadFileBytes(dir.File("out.mbc")), ReadFileBytes(good.File("out.mbc")));
    }
    omp_set_num_threads(omp_get_num_procs());
    FreeImage_SetOutputMessage(nullptr);
}

}  // namespace
