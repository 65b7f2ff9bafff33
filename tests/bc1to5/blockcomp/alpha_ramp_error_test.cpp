// The scalar and SSE2 ramp error routines and the blocks they lead to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "tests/support/alpha_test_blocks.h"
#include "texconv/bc1to5/blockcomp/AlphaBlockCompressor.h"
#include "texconv/bc1to5/blockcomp/AlphaRampError.h"

namespace {

using alphatest::Block;
using alphatest::BlockKind;
using alphatest::Bytes;

// Values and weights are parallel arrays with n entries in use. They are aligned to 16 bytes, as
// SSE aligned loads require, and the unused tail has weight 0, so a routine that reads in groups
// of four adds nothing for it.
struct ValueSet {
    alignas(16) float values[16] = {};
    alignas(16) float weights[16] = {};
    int n = 0;
};

ValueSet RandomSet(std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    ValueSet set;
    // Sizes run from 1 to 16, so counts that are not a multiple of four are covered too.
    set.n = 1 + static_cast<int>(rng() % 16);
    for (int i = 0; i < set.n; ++i) {
        set.values[i] = unit(rng);
        set.weights[i] = static_cast<float>(1 + rng() % 4);
    }
    // Just the first n values are sorted; sorting the whole array would pull the zero padding to
    // the front. The weights stay put, which is harmless because they were drawn independently of
    // the values.
    std::sort(set.values, set.values + set.n);
    return set;
}

// With values and endpoints in 0..1, weights up to 4 and 16 entries, the error is at most 64, so
// this bound is never reached.
constexpr float kNoBound = std::numeric_limits<float>::max();

TEST(AlphaRampError, ScalarAndSse2AgreeClosely)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    double worst = 0.0;
    for (int n = 0; n < 20000; ++n) {
        const ValueSet set = RandomSet(rng);
        const int points = (n % 2) ? 8 : 6;
        float lo = unit(rng);
        float hi = unit(rng);
        if (lo > hi) {
            // The ramp is passed with its lower end first, so the two random ends are put in
            // order.
            std::swap(lo, hi);
        }
        const float scalar = texconv::RampErrorScalar(set.values, set.weights, set.n, points, lo, hi, kNoBound);
        const float sse2 = texconv::RampErrorSse2(set.values, set.weights, set.n, points, lo, hi);
        // Different summation order and, at exact or near halves, a different
        // one of two equally distant levels: a tiny difference at most.
        const double difference = std::fabs(static_cast<double>(scalar) - sse2);
        worst = std::max(worst, difference);
        // The limit has an absolute part for errors near zero and a relative part for large ones:
        // an error of 2 allows 2.1e-5.
        ASSERT_LE(difference, 1e-6 + 1e-5 * scalar) << n;
    }
    RecordProperty("worst", std::to_string(worst));
}

TEST(AlphaRampError, ExactHalvesPickDifferentLevelsAtEqualCost)
{
    // Levels 0, 1/8, ... 7/8: each value lies exactly halfway between two.
    ValueSet set;
    // In steps of 1/8 these lie at 0.5, 2.5, 4.5 and 6.5. Rounding halves to even picks levels 0,
    // 2, 4, 6 and rounding up picks 1, 3, 5, 7, but the distance is 0.0625 both ways. The numbers
    // are exact in binary, so the test can demand equality.
    const float halves[] = {0.0625f, 0.3125f, 0.5625f, 0.8125f};
    for (float v : halves) {
        set.values[set.n] = v;
        set.weights[set.n] = 1.0f;
        ++set.n;
    }
    const float expected = 4.0f * 0.0625f * 0.0625f;
    EXPECT_EQ(texconv::RampErrorScalar(set.values, set.weights, set.n, 8, 0.0f, 0.875f, kNoBound), expected);
    EXPECT_EQ(texconv::RampErrorSse2(set.values, set.weights, set.n, 8, 0.0f, 0.875f), expected);
}

TEST(AlphaRampError, ScalarStopsAtTheBound)
{
    std::mt19937 rng(8);
    for (int n = 0; n < 1000; ++n) {
        const ValueSet set = RandomSet(rng);
        const float full = texconv::RampErrorScalar(set.values, set.weights, set.n, 8, 0.2f, 0.6f, kNoBound);
        const float bound = full * 0.5f;
        const float limited = texconv::RampErrorScalar(set.values, set.weights, set.n, 8, 0.2f, 0.6f, bound);
        // A full error of 0.4 with the bound 0.2 must return 0.2 itself, not the partial sum
        // reached when the loop stopped. The else branch is taken when the full error is 0, since
        // half of it is then no smaller.
        if (full > bound) {
            EXPECT_EQ(limited, bound);
        } else {
            EXPECT_EQ(limited, full);
        }
        // A bound equal to the full error must not change the result.
        EXPECT_EQ(texconv::RampErrorScalar(set.values, set.weights, set.n, 8, 0.2f, 0.6f, full), full);
    }
}

TEST(AlphaRampError, LevelsClampToTheEndpoints)
{
    ValueSet set;
    const float outside[] = {0.0f, 0.05f, 0.95f, 1.0f};
    for (float v : outside) {
        set.values[set.n] = v;
        set.weights[set.n] = 2.0f;
        ++set.n;
    }
    // The distances to the nearer end are 0.1, 0.05, 0.05 and 0.1, giving 2 * 0.025 = 0.05.
    // Without clamping, the value 0 would sit at step -0.625 and round to a level at -0.06,
    // outside the ramp, for a smaller error.
    const double expected = 2.0 * (0.1 * 0.1 + 0.05f * 0.05f + 0.05f * 0.05f + 0.1 * 0.1);
    const float scalar = texconv::RampErrorScalar(set.values, set.weights, set.n, 6, 0.1f, 0.9f, kNoBound);
    const float sse2 = texconv::RampErrorSse2(set.values, set.weights, set.n, 6, 0.1f, 0.9f);
    EXPECT_NEAR(scalar, expected, 1e-6);
    EXPECT_NEAR(sse2, expected, 1e-6);
}

class AlphaSse2Blocks : public ::testing::TestWithParam<BlockKind> {};

TEST_P(AlphaSse2Blocks, MatchScalarBlocksExceptRareTies)
{
    // The kind is added to the seed, so each kind gets its own repeatable sequence.
    std::mt19937 rng(4321 + static_cast<int>(GetParam()));
    const int count = 2000;
    int differing = 0;
    for (int n = 0; n < count; ++n) {
        const Bytes values = alphatest::MakeBlock(GetParam(), rng);
        Block scalar{};
        Block sse2{};
        texconv::CompressInterpAlphaU8(values.data(), scalar.data(), false);
        texconv::CompressInterpAlphaU8(values.data(), sse2.data(), true);
        if (scalar == sse2) {
            continue;
        }
        ++differing;
        const double scalarError = alphatest::SquaredError(scalar, values);
        const double sse2Error = alphatest::SquaredError(sse2, values);
        // Differing blocks must still be about equally good: squared errors of 100 and 112 differ
        // by 12, within 8 + 0.05 * 112 = 13.6.
        EXPECT_LE(std::fabs(scalarError - sse2Error), 8.0 + 0.05 * std::max(scalarError, sse2Error))
            << "block " << n << ": " << scalarError << " vs " << sse2Error;
    }
    RecordProperty("differing", differing);
    // Gradients often put values exactly between two levels.
    EXPECT_LE(differing, count / 20);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AlphaSse2Blocks,
                         ::testing::Values(BlockKind::Smooth, BlockKind::Noisy,
                                           BlockKind::TwoLevel, BlockKind::NearEnds),
                         [](const auto& info) {
                             std::string name = alphatest::BlockKindName(info.param);
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so hyphens are removed.
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
