// The level sheet: where every level sits, and that its panels show the
// reference, the decoded level and the heat map of their difference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitmapFont.h"
#include "LevelSheet.h"
#include "SheetLayout.h"

namespace {

RgbaImage Pattern(uint32_t width, uint32_t height, int seed)
{
    RgbaImage image(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = image.At(x, y);
            p[0] = static_cast<uint8_t>(40 * x + 7 * seed);
            p[1] = static_cast<uint8_t>(60 * y + 3 * seed);
            p[2] = static_cast<uint8_t>(11 * (x + y) + seed);
            p[3] = 255;
        }
    }
    return image;
}

TEST(SheetLayout, SmallLevelsAreEnlargedAndStackedLargestFirst)
{
    EXPECT_EQ(PanelScale(512, 512), 1u);
    EXPECT_EQ(PanelScale(64, 1), 1u);
    EXPECT_EQ(PanelScale(63, 63), 2u);
    EXPECT_EQ(PanelScale(4, 2), 16u);
    EXPECT_EQ(PanelScale(1, 1), 64u);

    // 128x64 down to 2x1: every panel is at least 64 pixels across.
    const std::vector<SheetLevelSides> sides = {{128, 64}, {64, 32}, {32, 16}, {2, 1}};
    const SheetLayout layout = LayoutSheet(sides, {"REFERENCE", "DECODED", "ERROR x8"}, {"L0", "L1", "L2", "L3"});
    // The widest panel (128) sets the column width; columns are 16 apart.
    EXPECT_EQ(layout.columnX[0], 8u);
    EXPECT_EQ(layout.columnX[1], 8u + 128 + 16);
    EXPECT_EQ(layout.columnX[2], 8u + 2 * (128 + 16));
    ASSERT_EQ(layout.levels.size(), 4u);
    const uint32_t scales[] = {1, 1, 2, 32}, heights[] = {64, 32, 32, 32};
    uint32_t y = 8 + 14 + 4;  // below the 14-pixel header line
    for (size_t i = 0; i < 4; ++i) {
        const SheetLevelPlace& place = layout.levels[i];
        EXPECT_EQ(place.y, y) << i;
        EXPECT_EQ(place.scale, scales[i]) << i;
        EXPECT_EQ(place.panelWidth, sides[i].width * scales[i]) << i;
        EXPECT_EQ(place.panelHeight, heights[i]) << i;
        EXPECT_EQ(place.captionY, y + heights[i] + 4) << i;
        y = place.captionY + 14 + 12;
    }
    EXPECT_EQ(layout.width, 3u * 128 + 2 * 16 + 2 * 8);
    EXPECT_EQ(layout.height, y - 12 + 8);

    // Text wider than the panels widens the columns or the sheet.
    const SheetLayout tiny = LayoutSheet({{1, 1}}, {"REFERENCE"}, {std::string(100, 'A')});
    EXPECT_EQ(tiny.columnX[1], 8u + TextWidth("REFERENCE", 2) + 16);
    EXPECT_EQ(tiny.width, TextWidth(std::string(100, 'A'), 2) + 16);
}

TEST(LevelSheet, PanelsShowTheLevelsPixelForPixel)
{
    const RgbaImage reference0 = Pattern(8, 4, 0), reference1 = Pattern(4, 2, 1);
    RgbaImage decoded0 = reference0, decoded1 = reference1;
    decoded0.At(3, 1)[1] ^= 5;   // green off by up to 5
    decoded1.At(0, 1)[3] = 200;  // alpha off by 55: white in the heat map
    const std::vector<SheetLevel> levels = {{&reference0, &decoded0, "LEVEL 0"}, {&reference1, &decoded1, "LEVEL 1"}};
    const RgbaImage sheet = RenderSheet(levels);
    const SheetLayout layout = LayoutSheet({{8, 4}, {4, 2}}, SheetHeaders(), {"LEVEL 0", "LEVEL 1"});
    ASSERT_EQ(sheet.width, layout.width);
    ASSERT_EQ(sheet.height, layout.height);

    for (size_t i = 0; i < levels.size(); ++i) {
        const SheetLevelPlace& place = layout.levels[i];
        const RgbaImage& reference = *levels[i].reference;
        const RgbaImage& decoded = *levels[i].decoded;
        for (uint32_t y = 0; y < place.panelHeight; ++y) {
            for (uint32_t x = 0; x < place.panelWidth; ++x) {
                const uint32_t lx = x / place.scale, ly = y / place.scale;
                const uint8_t* want = reference.At(lx, ly);
                const uint8_t* got = decoded.At(lx, ly);
                int error = 0;
                for (int c = 0; c < 4; ++c) error = std::max(error, std::abs(want[c] - got[c]));
                uint8_t heat[3];
                HeatColour(error, heat);
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(sheet.At(layout.columnX[0] + x, place.y + y)[c], want[c]) << i << " " << x << "," << y;
                    ASSERT_EQ(sheet.At(layout.columnX[1] + x, place.y + y)[c], got[c]) << i << " " << x << "," << y;
                    ASSERT_EQ(sheet.At(layout.columnX[2] + x, place.y + y)[c], heat[c]) << i << " " << x << "," << y;
                }
            }
        }
    }
    // Exact pixels are black in the heat map, large errors white.
    EXPECT_EQ(sheet.At(layout.columnX[2], layout.levels[0].y)[0], 0);
    const uint8_t* white = sheet.At(layout.columnX[2] + 1, layout.levels[1].y + layout.levels[1].scale + 1);
    EXPECT_EQ(white[0] + white[1] + white[2], 3 * 255);
    // The caption is drawn under its row.
    int textPixels = 0;
    for (uint32_t y = layout.levels[1].captionY; y < layout.levels[1].captionY + 14; ++y) {
        for (uint32_t x = 0; x < sheet.width; ++x) textPixels += sheet.At(x, y)[0] > 200;
    }
    EXPECT_GT(textPixels, 40);
}

TEST(LevelSheet, HeatMapRunsFromBlackThroughRedAndYellowToWhite)
{
    const struct {
        int error;
        uint8_t r, g, b;
    } cases[] = {{0, 0, 0, 0}, {1, 24, 0, 0}, {10, 240, 0, 0}, {11, 255, 9, 0}, {21, 255, 249, 0},
                 {22, 255, 255, 18}, {32, 255, 255, 255}, {255, 255, 255, 255}};
    for (const auto& c : cases) {
        uint8_t colour[3];
        HeatColour(c.error, colour);
        EXPECT_EQ(colour[0], c.r) << c.error;
        EXPECT_EQ(colour[1], c.g) << c.error;
        EXPECT_EQ(colour[2], c.b) << c.error;
    }
}

TEST(BitmapFont, GlyphsAreDrawnAtScale)
{
    RgbaImage image(20, 20);
    const uint8_t white[3] = {255, 255, 255};
    DrawText(image, 1, 2, "1", 2, white);
    // '1': top row 00100, so only font column 2 (sheet columns 5 and 6 at scale 2).
    for (uint32_t x = 0; x < 12; ++x) EXPECT_EQ(image.At(x, 2)[0], (x == 5 || x == 6) ? 255 : 0) << x;
    // Bottom row 01110 at y 2 + 12 and 13.
    for (uint32_t x = 0; x < 12; ++x) EXPECT_EQ(image.At(x, 15)[0], (x >= 3 && x <= 8) ? 255 : 0) << x;
    EXPECT_EQ(TextWidth("ab", 2), 22u);
    // Text running off the picture is cut, not written outside.
    DrawText(image, 15, 15, "WWWW", 3, white);
}

}  // namespace
