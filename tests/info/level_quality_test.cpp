// PSNR per channel and the largest error, against figures worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "LevelQuality.h"

namespace {

RgbaImage Picture(uint32_t width, uint32_t height, std::vector<uint8_t> pixels)
{
    RgbaImage image(width, height);
    image.pixels = std::move(pixels);
    return image;
}

TEST(LevelQuality, HandComputedCase)
{
    // Errors: pixel 0 red 2, blue 3; pixel 1 green 4, alpha 5.
    const RgbaImage reference = Picture(2, 1, {10, 20, 30, 255, 0, 0, 0, 255});
    const RgbaImage decoded = Picture(2, 1, {12, 20, 27, 255, 0, 4, 0, 250});
    const LevelQuality q = MeasureLevelQuality(reference, decoded);
    // 10 log10(255^2 / MSE): red MSE 4/2, green 16/2, blue 9/2, alpha 25/2, RGB 29/6.
    EXPECT_NEAR(q.psnrR, 45.120504, 1e-6);
    EXPECT_NEAR(q.psnrG, 39.099904, 1e-6);
    EXPECT_NEAR(q.psnrB, 41.598678, 1e-6);
    EXPECT_NEAR(q.psnrA, 37.161703, 1e-6);
    EXPECT_NEAR(q.psnrRgb, 41.288336, 1e-6);
    EXPECT_EQ(q.maxError, 5);
    EXPECT_EQ(q.maxErrorChannel, 'A');
    EXPECT_EQ(q.maxErrorX, 1u);
    EXPECT_EQ(q.maxErrorY, 0u);
}

TEST(LevelQuality, ExactChannelsAreInfiniteAndTiesKeepTheFirstInReadingOrder)
{
    // 2x2; red off by 7 at (1, 0) and at (0, 1): the first in reading order is kept.
    const RgbaImage reference = Picture(2, 2, {0, 0, 0, 0, 50, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0});
    const RgbaImage decoded = Picture(2, 2, {0, 0, 0, 0, 57, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    const LevelQuality q = MeasureLevelQuality(reference, decoded);
    EXPECT_TRUE(std::isinf(q.psnrG));
    EXPECT_TRUE(std::isinf(q.psnrA));
    EXPECT_NEAR(q.psnrR, 10 * std::log10(255.0 * 255.0 / (98.0 / 4)), 1e-9);
    EXPECT_EQ(q.maxError, 7);
    EXPECT_EQ(q.maxErrorChannel, 'R');
    EXPECT_EQ(q.maxErrorX, 1u);
    EXPECT_EQ(q.maxErrorY, 0u);

    const LevelQuality same = MeasureLevelQuality(reference, reference);
    EXPECT_TRUE(std::isinf(same.psnrRgb));
    EXPECT_EQ(same.maxError, 0);
}

TEST(LevelQuality, DifferentSidesAreRefused)
{
    EXPECT_THROW(MeasureLevelQuality(RgbaImage(2, 1), RgbaImage(1, 2)), std::invalid_argument);
}

}  // namespace
