// Runs writing the same output base at the same time: whatever their order,
// the pair left behind comes from a single run, and no temporary remains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"

namespace {

// The contents of one run's two files. Equality needs both to match, so a .mbu from one run beside
// a .mbc from the other equals neither reference.
struct Pair {
    std::vector<uint8_t> mbu, mbc;
    bool operator==(const Pair& other) const { return mbu == other.mbu && mbc == other.mbc; }
};

Pair ReadPair(const MipbakeTempDir& dir)
{
    return {ReadFileBytes(dir.File("out.mbu")), ReadFileBytes(dir.File("out.mbc"))};
}

TEST(MipbakeConcurrentRuns, EveryTrialLeavesAPairFromOneRun)
{
    MipbakeTempDir inputs;
    const std::string first = inputs.File("first.png");
    const std::string second = inputs.File("second.png");
    SaveRgbPng(first, 4, 4, DetailedPattern);
    SaveRgbPng(second, 4, 4, [](uint32_t x, uint32_t y) { return Rgb8{uint8_t(40 * x), 200, uint8_t(50 * y)}; });

    MipbakeTempDir reference;
    ASSERT_EQ(RunMipbake({first, reference.File("out")}).status, 0);
    // The next run writes to the same base, so this pair has to be read before it starts.
    const Pair firstPair = ReadPair(reference);
    ASSERT_EQ(RunMipbake({second, reference.File("out")}).status, 0);
    const Pair secondPair = ReadPair(reference);
    // Both files must differ between the two inputs; if one were equal, a mixed pair would compare
    // equal to a reference.
    ASSERT_NE(firstPair.mbu, secondPair.mbu);
    ASSERT_NE(firstPair.mbc, secondPair.mbc);

    constexpr int kTrials = 300;
    int mixed = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        MipbakeTempDir dir;
        // Both processes are created before either is waited for, so that their writes can
        // overlap.
        MipbakeProcess a({first, dir.File("out")});
        MipbakeProcess b({second, dir.File("out")});
        ASSERT_EQ(a.Wait(), 0);
        ASSERT_EQ(b.Wait(), 0);
        ASSERT_EQ(dir.Entries(), (std::vector<std::string>{"out.mbc", "out.mbu"}));
        const Pair left = ReadPair(dir);
        // Which run wins is left open. Mixed pairs are counted rather than asserted, so the final
        // message gives their share of the trials.
        if (!(left == firstPair) && !(left == secondPair)) ++mixed;
    }
    EXPECT_EQ(mixed, 0) << "of " << kTrials << " trials";
}

}  // namespace
