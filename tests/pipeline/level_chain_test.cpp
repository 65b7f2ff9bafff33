// The level chain every front end takes its smaller levels from: how many
// levels of which sides, and which recipes weight colour by alpha.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <vector>

#include "FreeImageHandle.h"
#include "LevelChain.h"

namespace {

FreeImageHandle Rgba(uint32_t width, uint32_t height, uint8_t alpha)
{
    FreeImageHandle bitmap(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 32));
    for (uint32_t y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
        for (uint32_t x = 0; x < width; ++x) {
            row[4 * x + FI_RGBA_RED] = static_cast<BYTE>(x * 9);
            row[4 * x + FI_RGBA_GREEN] = static_cast<BYTE>(y * 5);
            row[4 * x + FI_RGBA_BLUE] = 77;
            row[4 * x + FI_RGBA_ALPHA] = x % 2 ? alpha : 255;
        }
    }
    return bitmap;
}

}  // namespace

TEST(LevelChain, HalvesEachSideDownToOnePixelOrTheLevelsAskedFor)
{
    struct Case {
        uint32_t width, height, maxLevels;
        std::vector<std::pair<uint32_t, uint32_t>> sides;  // level 0 first
    };
    const std::vector<Case> cases = {
        {37, 21, 0, {{37, 21}, {18, 10}, {9, 5}, {4, 2}, {2, 1}, {1, 1}}},
        {37, 21, 3, {{37, 21}, {18, 10}, {9, 5}}},
        {5, 40, 0, {{5, 40}, {2, 20}, {1, 10}, {1, 5}, {1, 2}, {1, 1}}},
        {1, 1, 0, {{1, 1}}},
        {8, 8, 16, {{8, 8}, {4, 4}, {2, 2}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const FreeImageHandle full = Rgba(c.width, c.height, 255);
        LevelChainRecipe recipe;
        recipe.maxLevels = c.maxLevels;
        LevelChain chain(full.get(), false, recipe, 0);
        ASSERT_EQ(chain.Count(), c.sides.size()) << c.width << "x" << c.height << " m" << c.maxLevels;
        for (uint32_t level = 0; level < chain.Count(); ++level) {
            EXPECT_EQ(chain.Width(level), c.sides[level].first);
            EXPECT_EQ(chain.Height(level), c.sides[level].second);
            if (level == 0) continue;
            const FreeImageHandle made = chain.Take(level);
            EXPECT_EQ(FreeImage_GetWidth(made.get()), c.sides[level].first);
            EXPECT_EQ(FreeImage_GetHeight(made.get()), c.sides[level].second);
        }
    }
}

TEST(LevelChain, WeightsByAlphaOnlyColourThatIsNeitherPremultipliedNorVectors)
{
    struct Case {
        bool hasAlpha, premultiplied, normalMap, weighted;
    };
    for (const Case c : {Case{true, false, false, true}, Case{false, false, false, false},
                         Case{true, true, false, false}, Case{true, false, true, false}}) {
        const FreeImageHandle full = Rgba(12, 6, c.hasAlpha ? 40 : 255);
        LevelChainRecipe recipe;
        recipe.premultiplied = c.premultiplied;
        recipe.filtering.normalMap = c.normalMap;
        LevelChain chain(full.get(), c.hasAlpha, recipe, 0);
        EXPECT_EQ(chain.Filtering().alphaWeighting, c.weighted)
            << c.hasAlpha << c.premultiplied << c.normalMap;
    }
}
