// Where everything sits on the level sheet: a header line naming the three
// columns (reference, decoded, error), then one row per level, largest
// first, each with its caption line underneath. Levels whose larger side is
// below kMinimumPanelSide are enlarged by a power of two so that each pixel
// shows as a square.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kMinimumPanelSide = 64;
constexpr uint32_t kSheetMargin = 8;       // around the sheet
constexpr uint32_t kColumnGap = 16;        // between the columns
constexpr uint32_t kSheetTextScale = 2;    // font pixels are 2x2 sheet pixels
constexpr uint32_t kCaptionGap = 4;        // between a row's panels and its caption
constexpr uint32_t kRowGap = 12;           // after a caption

struct SheetLevelPlace {
    uint32_t y = 0;                // top of the row's panels
    uint32_t scale = 1;            // sheet pixels per level pixel, across and down
    uint32_t panelWidth = 0;       // level width times scale
    uint32_t panelHeight = 0;
    uint32_t captionY = 0;         // top of the caption line
};

struct SheetLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t headerY = kSheetMargin;
    uint32_t columnX[3] = {0, 0, 0};  // left edges: reference, decoded, error
    std::vector<SheetLevelPlace> levels;
};

struct SheetLevelSides {
    uint32_t width;
    uint32_t height;
};

// The header labels' widths and the captions' widths count as well, so that
// no text runs off the sheet or into the next column.
SheetLayout LayoutSheet(const std::vector<SheetLevelSides>& levels, const std::vector<std::string>& headers,
                        const std::vector<std::string>& captions);

uint32_t PanelScale(uint32_t width, uint32_t height);
