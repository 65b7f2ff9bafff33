// Rounding onto the 5:6:5 grid, reconstruction, palettes and refinement.
#include <gtest/gtest.h>

#include "texconv/bc1to5/blockcomp/ColourEndpoints565.h"

namespace texconv {
namespace {

// Values lie in pairs per channel, blue, green, red, so value[2 * c] and value[2 * c + 1] are the
// two ends of channel c; here both ends are equal.
ColourEndpoints Uniform(float blue, float green, float red)
{
    return {{blue, blue, green, green, red, red}};
}

DistinctColours OneColour(float blue, float green, float red, float weight)
{
    // Zeroing everything first leaves the slots beyond the single colour at weight 0.
    DistinctColours colours = {};
    colours.colour[0][0] = blue;
    colours.colour[0][1] = green;
    colours.colour[0][2] = red;
    colours.weight[0] = weight;
    colours.count = 1;
    return colours;
}

TEST(QuantiseEndpoints565, RoundsOntoTheGridOfEachChannel)
{
    struct Case {
        float value, fiveBit, sixBit;
    };
    // Grid steps are 8 for five bits and 4 for six, but the choice goes by the expanded value, not
    // the nearest multiple. For example, 200 becomes 192 in five bits because 192 expands to 198
    // and 200 to 206.
    const Case cases[] = {{0, 0, 0},       {2, 0, 4},       {4, 8, 4},       {100, 96, 100},
                          {200, 192, 196}, {250, 240, 248}, {255, 248, 252}, {127, 128, 128},
                          {-7.5f, 0, 0},   {300, 248, 252}, {99.9f, 96, 100}};
    for (const Case& c : cases) {
        const ColourEndpoints q = QuantiseEndpoints565(Uniform(c.value, c.value, c.value), 0, 255);
        EXPECT_EQ(q.value[0], c.fiveBit) << c.value;
        EXPECT_EQ(q.value[1], c.fiveBit) << c.value;
        EXPECT_EQ(q.value[2], c.sixBit) << c.value;
        EXPECT_EQ(q.value[4], c.fiveBit) << c.value;
    }
}

TEST(QuantiseEndpoints565, NonNumbersAndInfinitiesStayInRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN must land on the lower bound, and an infinity on the end of its own channel's grid: 248
    // in blue, 252 in green.
    const ColourEndpoints q = QuantiseEndpoints565({{nan, inf, -inf, 1e30f, -1e30f, nan}}, 0, 255);
    const float expected[6] = {0, 248, 0, 252, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(q.value[i], expected[i]) << i;
    }
}

TEST(ExpandEndpoints565, ReplicatesBitsAndClamps)
{
    // The top bits are added again below the grid value: 96 + (96 >> 5) is 99, and green uses a
    // shift of 6, so 128 gives 130. An off-grid 255 would reach 262 and is held at 255.
    const ExpandedEndpoints x = ExpandEndpoints565({{8, 96, 128, 128, 248, 255}});
    const float expected[6] = {8, 99, 130, 130, 255, 255};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(x.value[i], expected[i]) << i;
    }
    EXPECT_EQ(ExpandEndpoints565(Uniform(128, 128, 128)).value[0], 132);
    EXPECT_FALSE(x.identical);
    // 248 and 255 expand alike, so the endpoints count as identical.
    EXPECT_TRUE(ExpandEndpoints565({{8, 8, 128, 128, 248, 255}}).identical);
}

TEST(BuildChannelPalette, InterpolatesRoundingDown)
{
    const ChannelPalette four = BuildChannelPalette(0, 255, 4);
    // With three colours the midpoint 127.5 is cut to 127, and the fourth entry is so far away
    // that no byte value can be nearest to it.
    const ChannelPalette three = BuildChannelPalette(0, 255, 3);
    const float expectedFour[4] = {0, 85, 170, 255};
    const float expectedThree[4] = {0, 127, 255, 1000000.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(four.entry[i], expectedFour[i]);
        EXPECT_EQ(three.entry[i], expectedThree[i]);
    }
    const ChannelPalette down = BuildChannelPalette(189, 206, 4);
    EXPECT_EQ(down.entry[1], 195);  // floor((2*189 + 206 + 1) / 3)
    // The mirrored sum (189 + 2*206 + 1) / 3 is 200.67, cut to 200.
    EXPECT_EQ(down.entry[2], 200);
}

TEST(PaletteError, UsesOnlyTheFirstEntryForIdenticalEndpoints)
{
    ChannelPalette palettes[3];
    for (ChannelPalette& p : palettes) {
        p = BuildChannelPalette(0, 255, 4);
    }
    const DistinctColours colours = OneColour(85, 85, 85, 2);
    EXPECT_EQ(PaletteError(colours, palettes, 4, false), 0.0f);
    // Only entry 0 counts now, so each of the three channels misses by 85, and the squares are
    // scaled by the weight 2.
    EXPECT_EQ(PaletteError(colours, palettes, 4, true), 2.0f * 3 * 85 * 85);
}

using RefineFunction = RefinedEndpoints (*)(const ColourEndpoints&, const DistinctColours&, int32_t);

// The parameter is the refinement function itself, so every TEST_P below holds each variant to the
// same exact results.
class RefineEndpoints565Test : public ::testing::TestWithParam<RefineFunction> {};

TEST_P(RefineEndpoints565Test, SplitsASingleColourToHitItWithAnInterpolatedEntry)
{
    const RefinedEndpoints r =
        GetParam()(Uniform(96, 148, 192), OneColour(100, 150, 200, 16), 4);
    // Red 184 and 200 expand to 189 and 206, whose second interpolated entry is exactly 200; the
    // starting 192 only gives 198.
    EXPECT_EQ(r.endpoints.value[4], 184);
    EXPECT_EQ(r.endpoints.value[5], 200);
    EXPECT_EQ(r.endpoints.value[2], 148);
    EXPECT_EQ(r.endpoints.value[3], 148);
    EXPECT_EQ(r.endpoints.value[0], 96);
    EXPECT_EQ(r.endpoints.value[1], 96);
    // Green 148 expands to 150 and is exact, blue 96 expands to 99 and misses 100 by one, so the
    // error is 16 * 1.
    EXPECT_EQ(r.error, 16.0f);
}

TEST_P(RefineEndpoints565Test, ExactEndpointsComeBackUnchanged)
{
    // 99 and 150 are the expansions of 96 and 148; the colour sits on endpoint 0.
    const ColourEndpoints start = {{96, 160, 148, 200, 192, 104}};
    const ExpandedEndpoints x = ExpandEndpoints565(start);
    const RefinedEndpoints r =
        GetParam()(start, OneColour(x.value[0], x.value[2], x.value[4], 16), 3);
    // An error of zero cannot be lowered, so a candidate that merely equals it must not replace
    // the start.
    EXPECT_EQ(r.error, 0.0f);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.endpoints.value[i], start.value[i]) << i;
    }
}

TEST_P(RefineEndpoints565Test, CandidatesAreClampedToTheByteRange)
{
    // The start is already the top of the grid and expands to 255 everywhere; one more blue or red
    // step would be 256, outside the range.
    const RefinedEndpoints r = GetParam()(Uniform(248, 252, 248), OneColour(255, 255, 255, 16), 4);
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(r.endpoints.value[i], 0.0f);
        EXPECT_LE(r.endpoints.value[i], 255.0f);
    }
    EXPECT_EQ(r.error, 0.0f);
}

// Test names follow the position in Values, and gtest needs them unique: a third variant would
// also be called "Sse2" unless the lambda is extended.
INSTANTIATE_TEST_SUITE_P(Variants, RefineEndpoints565Test,
                         ::testing::Values(&RefineEndpoints565, &RefineEndpoints565SSE2),
                         [](const auto& info) { return info.index == 0 ? "Scalar" : "Sse2"; });

}  // namespace
}  // namespace texconv
