// Neighbourhood descent on the two continuous endpoints of an alpha ramp.
#pragma once

#include "texconv/simd/SimdPath.h"

namespace texconv {

struct AlphaRampFit {
    float lo;
    float hi;
    float error;
};

// Starting from (lo, hi) with the given error bound, repeatedly moves both
// endpoints by -step, 0 or +step to the first of the nine neighbours with the
// lowest error strictly below the best so far, until none improves. lo is kept
// above lowerLimit and hi below upperLimit. values and weights as for the ramp
// error routines.
AlphaRampFit RefineAlphaEndpoints(const float* values, const float* weights, int n, int points,
                                  float lo, float hi, float bound, float step, float lowerLimit,
                                  float upperLimit, SimdPath path);

}  // namespace texconv
