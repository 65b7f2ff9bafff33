// The level sheet: for every level, side by side, the reference, the decoded
// level and their difference as a heat map, with a caption line under each
// row (see SheetLayout.h for where things sit).
#pragma once

#include <string>
#include <vector>

#include "RgbaImage.h"
#include "SheetLayout.h"

// Heat map: the largest absolute error of a pixel in the compared channels,
// times kErrorAmplification, runs black (exact), red, yellow, white (255 and
// above). Pictures are drawn opaque; their alpha shows only in the error.
constexpr int kErrorAmplification = 8;

struct SheetLevel {
    const RgbaImage* reference;
    const RgbaImage* decoded;  // same sides as the reference
    std::string caption;
    unsigned channels = 15;  // kChannel... bits of the channels compared
};

// The three column labels above the panels.
std::vector<std::string> SheetHeaders();

// The colour of one heat map pixel.
void HeatColour(int error, uint8_t (&colour)[3]);

// Throws std::runtime_error when the sheet would exceed kMaximumSheetPixels.
constexpr uint64_t kMaximumSheetPixels = uint64_t{1} << 28;
RgbaImage RenderSheet(const std::vector<SheetLevel>& levels);
