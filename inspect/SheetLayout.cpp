#include "SheetLayout.h"

#include <algorithm>

#include "BitmapFont.h"

uint32_t PanelScale(uint32_t width, uint32_t height)
{
    const uint32_t larger = std::max(width, height);
    uint32_t scale = 1;
    while (uint64_t{larger} * scale < kMinimumPanelSide) scale *= 2;
    return scale;
}

SheetLayout LayoutSheet(const std::vector<SheetLevelSides>& levels, const std::vector<std::string>& headers,
                        const std::vector<std::string>& captions)
{
    const uint32_t lineHeight = kGlyphHeight * kSheetTextScale;
    SheetLayout layout;

    uint32_t columnWidth = 0;
    for (const std::string& header : headers) columnWidth = std::max(columnWidth, TextWidth(header, kSheetTextScale));
    uint32_t y = layout.headerY + lineHeight + kCaptionGap;
    for (const SheetLevelSides& sides : levels) {
        SheetLevelPlace place;
        place.y = y;
        place.scale = PanelScale(sides.width, sides.height);
        place.panelWidth = sides.width * place.scale;
        place.panelHeight = sides.height * place.scale;
        place.captionY = y + place.panelHeight + kCaptionGap;
        y = place.captionY + lineHeight + kRowGap;
        columnWidth = std::max(columnWidth, place.panelWidth);
        layout.levels.push_back(place);
    }
    for (int column = 0; column < 3; ++column) {
        layout.columnX[column] = kSheetMargin + static_cast<uint32_t>(column) * (columnWidth + kColumnGap);
    }

    uint32_t widest = 3 * columnWidth + 2 * kColumnGap;
    for (const std::string& caption : captions) widest = std::max(widest, TextWidth(caption, kSheetTextScale));
    layout.width = widest + 2 * kSheetMargin;
    layout.height = y - kRowGap + kSheetMargin;
    return layout;
}
