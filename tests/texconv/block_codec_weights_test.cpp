#include <gtest/gtest.h>

#include "texconv/bc1to5/BlockWeights.h"

using namespace texconv;

TEST(BlockWeights, WithoutAdaptiveWeightingTheWeightsAreCopied)
{
    const float channelWeights[3] = {2.0f, -1.0f, 0.0f};
    const float mean[3] = {10.0f, 200.0f, 30.0f};
    float weights[3] = {9.0f, 9.0f, 9.0f};
    ComputeBlockWeights(channelWeights, false, mean, weights);
    EXPECT_EQ(weights[0], 2.0f);
    EXPECT_EQ(weights[1], -1.0f);
    EXPECT_EQ(weights[2], 0.0f);
}

TEST(BlockWeights, AdaptiveWeightingFavoursTheBrighterChannels)
{
    // Normalised: 0.25, 0.5, 0.25. f = 0.5, 1, 0 gives factors 0.625, 1, 0.25;
    // products 0.15625, 0.5, 0.0625, sum 0.71875.
    const float channelWeights[3] = {1.0f, 2.0f, 1.0f};
    const float mean[3] = {100.0f, 200.0f, 0.0f};
    float weights[3];
    ComputeBlockWeights(channelWeights, true, mean, weights);
    EXPECT_FLOAT_EQ(weights[0], 0.15625f / 0.71875f);
    EXPECT_FLOAT_EQ(weights[1], 0.5f / 0.71875f);
    EXPECT_FLOAT_EQ(weights[2], 0.0625f / 0.71875f);
    EXPECT_EQ(channelWeights[0], 1.0f);  // the codec's weights are not touched
}

TEST(BlockWeights, ABlackBlockKeepsTheNormalisedWeights)
{
    const float channelWeights[3] = {1.0f, 2.0f, 1.0f};
    const float black[3] = {0.0f, 0.0f, 0.0f};
    float weights[3];
    ComputeBlockWeights(channelWeights, true, black, weights);
    EXPECT_FLOAT_EQ(weights[0], 0.25f);
    EXPECT_FLOAT_EQ(weights[1], 0.5f);
    EXPECT_FLOAT_EQ(weights[2], 0.25f);
}

TEST(BlockWeights, WeightsSummingToZeroStayFinite)
{
    const float channelWeights[3] = {1.0f, -1.0f, 0.0f};
    const float mean[3] = {1.0f, 1.0f, 1.0f};
    float weights[3];
    ComputeBlockWeights(channelWeights, true, mean, weights);
    EXPECT_EQ(weights[0], 1.0f);
    EXPECT_EQ(weights[1], -1.0f);
    EXPECT_EQ(weights[2], 0.0f);
}

TEST(BlockWeights, MeansPairRedGreenBlueInBothPixelOrders)
{
    uint8_t bytes[64];
    float floats[64];
    for (int i = 0; i < 16; ++i) {
        // Byte order blue, green, red, alpha; float order red, green, blue, alpha.
        bytes[4 * i + 0] = static_cast<uint8_t>(i);        // blue
        bytes[4 * i + 1] = 100;                            // green
        bytes[4 * i + 2] = static_cast<uint8_t>(200 + i);  // red
        bytes[4 * i + 3] = 7;
        floats[4 * i + 0] = 0.5f + i * 0.0625f;
        floats[4 * i + 1] = 0.25f;
        floats[4 * i + 2] = 0.0f;
        floats[4 * i + 3] = 9.0f;
    }
    float mean[3];
    MeanColourU8(bytes, mean);
    EXPECT_EQ(mean[0], 207.5f);
    EXPECT_EQ(mean[1], 100.0f);
    EXPECT_EQ(mean[2], 7.5f);
    MeanColourF32(floats, mean);
    EXPECT_EQ(mean[0], 0.96875f);
    EXPECT_EQ(mean[1], 0.25f);
    EXPECT_EQ(mean[2], 0.0f);
}
