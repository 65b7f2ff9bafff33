// The palette of one region and the choice of each pixel's index in it:
// the encoder's innermost loop. Palette entries are the exact half values a
// decoder produces, as ordered integers, so the error is exact.
#pragma once

#include <cstdint>

#include "texconv/bc6h/Bc6hRegionFit.h"

namespace texconv {
namespace bc6h {

class IndexSearch {
public:
    // endpoints: a (red, green, blue) then b, in the interpolation range.
    IndexSearch(const int32_t* endpoints, uint32_t indexBits, bool isSigned);

    // Sets the index of every pixel of the mask to its nearest palette entry
    // (the anchor pixel to one of the first half) and returns the summed
    // squared error of those pixels.
    uint64_t Choose(const BlockTarget& target, uint32_t mask, uint32_t anchor, uint8_t* indices) const;

private:
    int32_t palette[16][3];
    uint32_t count;
};

}  // namespace bc6h
}  // namespace texconv
