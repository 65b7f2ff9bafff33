// The share of a run the progress line shows only grows, whatever order the
// files' sizes become known in, and reaches 1 at the end.
#include <gtest/gtest.h>

#include "convert/RunConsole.h"

namespace {

// Records every share the console would show and checks that none is below
// the one before.
class Shares {
public:
    explicit Shares(RunConsole& console) : console(console) {}

    double Next()
    {
        const double share = console.DoneFraction();
        EXPECT_GE(share, last) << "the share went back after " << count << " steps";
        last = share;
        ++count;
        return share;
    }

private:
    RunConsole& console;
    double last = 0.0;
    int count = 0;
};

constexpr uint64_t kSmall = 128 * 128;    // blocks of a 512x512 image
constexpr uint64_t kLarge = 1024 * 1024;  // blocks of a 4096x4096 image

}  // namespace

TEST(RunConsole, ShareGrowsWhenALargeFileComesLast)
{
    // Six 512x512 images, then one 4096x4096: the old estimate fell from
    // 85.7% to 8.8% once the large file's size was known.
    RunConsole console(7, false);
    Shares shares(console);
    for (int file = 0; file < 6; ++file) {
        console.AddFileBlocks(kSmall);
        shares.Next();
        console.BlocksDone(kSmall / 2);
        shares.Next();
        console.BlocksDone(kSmall / 2);
        console.FileDone(true);
        shares.Next();
    }
    console.AddFileBlocks(kLarge);
    const double atLargeFile = shares.Next();
    EXPECT_NEAR(atLargeFile, 6.0 / 7.0, 1e-9);
    // From there the rest follows the large file's blocks.
    console.BlocksDone(kLarge / 2);
    EXPECT_NEAR(shares.Next(), atLargeFile + (1.0 - atLargeFile) / 2, 1e-9);
    console.BlocksDone(kLarge / 2);
    shares.Next();
    console.FileDone(true);
    EXPECT_EQ(shares.Next(), 1.0);
}

TEST(RunConsole, ShareGrowsWithFilesInFlightAndFailures)
{
    // Three files in flight, sizes known in turn, one failing before its
    // size is known and one failing halfway.
    RunConsole console(5, false);
    Shares shares(console);
    console.AddFileBlocks(kSmall);
    console.BlocksDone(kSmall / 4);
    shares.Next();
    console.FileDone(false);  // failed to load
    shares.Next();
    console.AddFileBlocks(kLarge);
    shares.Next();
    console.BlocksDone(kSmall * 3 / 4);
    console.FileDone(true);
    shares.Next();
    console.BlocksDone(kLarge / 2);
    console.BlocksDone(kLarge / 2);  // the rest of a failed file counts as done
    console.FileDone(true);
    shares.Next();
    console.AddFileBlocks(4);
    shares.Next();
    console.AddFileBlocks(kLarge * 4);
    shares.Next();
    console.BlocksDone(4);
    console.FileDone(true);
    console.BlocksDone(kLarge * 4);
    const double beforeEnd = shares.Next();
    EXPECT_LE(beforeEnd, 1.0);
    console.FileDone(true);
    EXPECT_EQ(shares.Next(), 1.0);
}
