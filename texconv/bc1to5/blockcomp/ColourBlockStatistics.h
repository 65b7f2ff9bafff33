// The statistics of a block's opaque pixels that the fast and best colour
// fits start from: range, mean, covariance and principal axis.
#pragma once

#include "texconv/bc1to5/blockcomp/ColourBlockPixels.h"

namespace texconv {

struct ColourBlockStatistics {
    float mean[3];
    float covariance[6];  // rr, rg, rb, gg, gb, bb
    float low[3];
    float high[3];
    float count;

    static ColourBlockStatistics Measure(const ColourBlockPixels& pixels);

    // The principal axis (not normalised), from the covariance by power
    // iteration started on the bounding box diagonal.
    void PrincipalAxis(float axis[3]) const;
};

// The largest of three values.
float LargestOf(float a, float b, float c);

}  // namespace texconv
