// Weighted statistics of a block's distinct colours and the seed direction
// of the line fit.
#pragma once

#include <cstdint>

namespace texconv {

struct ColourAxis {
    float mean[3];
    alignas(16) float centred[16][4];  // colour k minus the mean
    float axis[3];                     // unit length, or all 0
    bool degenerate;                   // every channel's scatter is negligible
};

// normalised[k]: channels 0..2 of distinct colour k in 0..1 units; count >= 1.
ColourAxis EstimateColourAxis(const float (*normalised)[4], const float* weights, int32_t count);

// Divides v by its length; returns false (and leaves v unchanged) if the
// length is 0 or not a number.
bool NormaliseAxis(float v[3]);

}  // namespace texconv
