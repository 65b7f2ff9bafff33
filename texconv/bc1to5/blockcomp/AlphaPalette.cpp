#include "texconv/bc1to5/blockcomp/AlphaPalette.h"

#include <cmath>

#include "texconv/buffers/ValueMapping.h"

namespace texconv {

void InterpolateAlphaRamp(int points, float alpha0, float alpha1, float* ramp)
{
    const int last = points - 1;
    ramp[0] = alpha0;
    ramp[1] = alpha1;
    for (int j = 1; j < last; ++j) {
        const double entry = (static_cast<double>(last - j) * alpha0 + static_cast<double>(j) * alpha1) / last;
        ramp[j + 1] = static_cast<float>(std::floor(entry + 0.5));
    }
}

void BuildAlphaPalette(int points, float alpha0, float alpha1, float* palette)
{
    InterpolateAlphaRamp(points, alpha0, alpha1, palette);
    if (points == 6) {
        palette[6] = 0.0f;
        palette[7] = 255.0f;
    }
    // The same scale as the 8-bit input, so that an input byte and the entry
    // holding it compare exactly equal.
    for (int j = 0; j < 8; ++j) {
        palette[j] = std::floor(palette[j] + 0.5f) * kByteToUnit;
    }
}

}  // namespace texconv
