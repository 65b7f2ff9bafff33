// A run ended by a signal while it writes leaves no temporary file and keeps
// the outputs of an earlier run; it ends with the conventional status of that
// signal (the caller sees the signal itself).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"

namespace {

// Large enough that the signal comes while the levels are being written.
constexpr uint32_t kSide = 2048;

class MipbakeSignals : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inputDir = new MipbakeTempDir;
        SaveRgbPng(inputDir->File("in.png"), kSide, kSide, DetailedPattern);
    }
    static void TearDownTestSuite()
    {
        delete inputDir;
        inputDir = nullptr;
    }

    void SetUp() override
    {
        WriteFileBytes(dir.File("out.mbu"), "earlier mbu");
        WriteFileBytes(dir.File("out.mbc"), "earlier mbc");
    }

    std::vector<std::string> Arguments() const { return {inputDir->File("in.png"), dir.File("out")}; }

    // Only the earlier outputs are there, untouched.
    void ExpectOnlyEarlierOutputs() const
    {
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"out.mbc", "out.mbu"}));
        const std::vector<uint8_t> mbu = ReadFileBytes(dir.File("out.mbu"));
        EXPECT_EQ(std::string(mbu.begin(), mbu.end()), "earlier mbu");
    }

    static MipbakeTempDir* inputDir;
    MipbakeTempDir dir;
};

MipbakeTempDir* MipbakeSignals::inputDir = nullptr;

TEST_F(MipbakeSignals, SignalDuringTheLevelsRemovesTheTemporaries)
{
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(number));
        MipbakeProcess run(Arguments());
        ASSERT_TRUE(run.WaitForOutput("mipmaps\n"));
        run.Signal(number);
        EXPECT_EQ(run.Wait(), 128 + number);
        ExpectOnlyEarlierOutputs();
    }
}

// mipbake ... | head: the reader goes away while the run reports progress.
TEST_F(MipbakeSignals, ClosedStandardOutputEndsTheRunBySigpipe)
{
    MipbakeProcess run(Arguments());
    ASSERT_TRUE(run.WaitForOutput("mipmaps\n"));
    run.CloseOutput();
    EXPECT_EQ(run.Wait(), 128 + SIGPIPE);
    ExpectOnlyEarlierOutputs();
}

TEST_F(MipbakeSignals, FileSizeLimitEndsTheRunBySigxfsz)
{
    MipbakeProcess run(Arguments(), 100000);
    EXPECT_EQ(run.Wait(), 128 + SIGXFSZ);
    ExpectOnlyEarlierOutputs();
}

}  // namespace
