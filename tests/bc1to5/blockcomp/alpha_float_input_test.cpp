// Float input: values between bytes and values outside 0..1.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "tests/support/alpha_test_blocks.h"
#include "texconv/bc1to5/blockcomp/AlphaBlockCompressor.h"

namespace {

using alphatest::Block;
using alphatest::Bytes;

// Infinity and kMax are kept apart because kMax is finite, yet overflows to infinity once it is
// scaled by 255.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

using Values = std::array<float, 16>;

// The head may hold at most 16 values, as the copy does not check the size of the array.
Values Fill(std::vector<float> head, float fill)
{
    Values v{};
    v.fill(fill);
    std::copy(head.begin(), head.end(), v.begin());
    return v;
}

// Compresses into the middle of a guarded buffer and checks the guards.
Block CompressGuarded(const Values& values, bool useSSE2)
{
    // Eight guard bytes, eight block bytes, eight guard bytes. A write up to eight bytes before or
    // after the block changes a guard, unless it happens to store 0xA5.
    std::array<uint8_t, 24> buffer{};
    buffer.fill(0xA5);
    texconv::CompressInterpAlphaF32(values.data(), buffer.data() + 8, useSSE2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(buffer[i], 0xA5);
        EXPECT_EQ(buffer[16 + i], 0xA5);
    }
    Block block;
    std::copy(buffer.begin() + 8, buffer.begin() + 16, block.begin());
    return block;
}

// The byte a value should come back as: clamped into 0..1, scaled.
int Expected(float v)
{
    // Written as a negated comparison so that NaN, for which v > 0 is false, also returns 0 and
    // does not reach the cast to int, where it would be undefined.
    if (!(v > 0.0f)) {
        return 0;
    }
    // The test against 1 comes first, so infinity and huge values never reach the multiplication
    // or the cast. Halves go up: 0.5 gives 127.5 + 0.5 = 128.
    return v >= 1.0f ? 255 : static_cast<int>(std::floor(v * 255.0f + 0.5f));
}

// The tolerance is in byte steps. It is 0 where clamping and rounding leave nothing but 0 and 255,
// which a block can hold exactly, and larger where interior values have to share interpolated
// entries.
struct RangeCase {
    const char* name;
    Values values;
    int tolerance;  // allowed distance of each decoded value from Expected()
};

const std::vector<RangeCase> kRangeCases = {
    {"all above one", Fill({}, 2.0f), 0},
    {"all below zero", Fill({}, -1.0f), 0},
    {"below and above", Fill({-1.0f, -1.0f, 2.0f}, 2.0f), 0},
    {"infinities", Fill({-kInf, kInf, -kInf}, kInf), 0},
    {"largest floats", Fill({-kMax, kMax}, kMax), 0},
    {"denormals", Fill({kTiny, -kTiny, 0.0f, -0.0f}, kTiny), 0},
    {"slightly outside", Fill({-0.001f, 1.001f, 0.3f, 0.5f, 0.7f}, 0.5f), 3},
    {"huge with interior", Fill({1e30f, -1e30f, 0.3f, 0.5f, 0.7f, 0.9f}, 0.1f), 20},
    {"infinities with interior", Fill({kInf, -kInf, 0.2f, 0.4f, 0.6f}, 0.8f), 20},
    {"spread beyond both ends", Fill({-3.0f, -2.0f, 0.25f, 0.5f, 0.75f, 4.0f, 5.0f}, 0.6f), 20},
};

TEST(AlphaFloatInput, OutOfRangeValuesClampToTheEnds)
{
    for (const RangeCase& c : kRangeCases) {
        for (bool sse2 : {false, true}) {
            const Block block = CompressGuarded(c.values, sse2);
            const Bytes decoded = alphatest::DecodeBlock(block);
            for (int i = 0; i < 16; ++i) {
                // Pixels are compared with the clamped input, so -3.0 has to decode near 0 and 5.0
                // near 255.
                EXPECT_LE(std::abs(decoded[i] - Expected(c.values[i])), c.tolerance)
                    << c.name << " pixel " << i << " sse2=" << sse2;
            }
        }
    }
}

TEST(AlphaFloatInput, NaNNeverBreaksTheBlock)
{
    // The first case has no ordinary value at all, so the pixel check below skips it and just the
    // guard bytes are tested.
    const std::vector<Values> cases = {
        Fill({}, kNaN),
        Fill({kNaN}, 0.5f),
        Fill({kNaN, 0.0f, 1.0f}, 0.25f),
        Fill({kNaN, kNaN, 0.2f, 0.4f, 0.6f, 0.8f, 0.0f, 1.0f}, 0.3f),
        Fill({kNaN, kInf, -kInf, 0.1f, 0.5f, 0.9f}, kNaN),
    };
    for (const Values& values : cases) {
        for (bool sse2 : {false, true}) {
            const Block block = CompressGuarded(values, sse2);
            const Bytes decoded = alphatest::DecodeBlock(block);
            // The other values still come back near their own value.
            for (int i = 0; i < 16; ++i) {
                // Both comparisons are false for NaN, and one of them fails for either infinity,
                // so those pixels may decode to anything.
                if (values[i] >= 0.0f && values[i] <= 1.0f) {
                    EXPECT_LE(std::abs(decoded[i] - Expected(values[i])), 40) << i << " sse2=" << sse2;
                }
            }
        }
    }
}

TEST(AlphaFloatInput, RandomOutOfRangeBlocksStayInsideTheBlock)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> wide(-2.0f, 3.0f);
    // The modulus 9 used below is the length of this array; change both together.
    const float specials[] = {kNaN, kInf, -kInf, kMax, -kMax, kTiny, 1e-30f, 0.0f, 1.0f};
    for (int n = 0; n < 300; ++n) {
        Values values;
        for (float& v : values) {
            // About one value in five is a special one, so most blocks mix them with ordinary
            // numbers on both sides of 0..1.
            v = (rng() % 5 == 0) ? specials[rng() % 9] : wide(rng);
        }
        // The result is dropped on purpose: the checks are the guard comparisons inside
        // CompressGuarded. Even n runs the SSE2 routine, odd n the scalar one.
        CompressGuarded(values, n % 2 == 0);
    }
}

TEST(AlphaFloatInput, CollapsedSixValueEndpointsKeepTheFixedEntries)
{
    // Two interior values less than 1/255 apart round to the same endpoint;
    // the values at 0 and 1 still take the entries 0 and 255.
    const Values values = Fill({0.0f, 0.0f, 0.0f, 0.5f, 0.5015f, 1.0f, 1.0f}, 0.5f);
    for (bool sse2 : {false, true}) {
        const Block block = CompressGuarded(values, sse2);
        // 0.5 * 255 = 127.5 and 0.5015 * 255 = 127.88 both round to 128. Equal endpoints mean
        // six-value mode, and its fixed entries 6 and 7 are what let 0 and 255 survive.
        EXPECT_EQ(block[0], 128);
        EXPECT_EQ(block[1], 128);
        const Bytes decoded = alphatest::DecodeBlock(block);
        const Bytes expected = {0, 0, 0, 128, 128, 255, 255, 128, 128, 128, 128, 128, 128, 128, 128, 128};
        EXPECT_EQ(decoded, expected);
    }
}

TEST(AlphaFloatInput, ValuesBetweenBytesRoundToTheNearestByte)
{
    // Two distinct values: endpoints are the nearest bytes, both exact.
    const Values values = Fill({0.2f, 0.2f}, 0.7001f);
    const Block block = CompressGuarded(values, false);
    // The larger value comes first, which puts the block in eight-value mode.
    EXPECT_EQ(block[0], 179);  // 0.7001 * 255 = 178.53
    EXPECT_EQ(block[1], 51);   // 0.2 * 255 = 51
}

}  // namespace
