// Level sides: halving rounded down, never below 1, and 1 for the levels of
// 32 or more that a damaged file may name (where a plain shift is undefined).
#include <gtest/gtest.h>

#include <cstdint>

#include "texconv/LevelSide.h"

namespace {

TEST(LevelSide, HalvesRoundingDownAndStopsAtOne)
{
    struct Case {
        uint32_t side;
        uint32_t level;
        uint32_t expected;
    };
    const Case cases[] = {
        {256, 0, 256},       {256, 1, 128},        {256, 8, 1},          {256, 9, 1},
        {255, 1, 127},       {5, 1, 2},            {5, 2, 1},            {5, 3, 1},
        {1, 0, 1},           {1, 5, 1},            {0, 0, 1},            {0, 3, 1},
        {0xFFFFFFFF, 0, 0xFFFFFFFF}, {0xFFFFFFFF, 16, 0xFFFF}, {0xFFFFFFFF, 31, 1},
        {0x80000000, 31, 1}, {0x80000000, 30, 2},
        // 32 and beyond: no shift happens.
        {0xFFFFFFFF, 32, 1}, {0xFFFFFFFF, 33, 1}, {7, 32, 1}, {7, 63, 1}, {7, 0xFFFFFFFF, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texconv::LevelSide(c.side, c.level), c.expected) << c.side << " at level " << c.level;
    }
}

}  // namespace
