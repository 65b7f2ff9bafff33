// Endpoint search of the colour block compressor: a line through the
// distinct colours, two endpoints on it by grid search, then the 5:6:5
// refinement for each allowed palette size.
#pragma once

#include <cstdint>

#include "texconv/bc1to5/blockcomp/ColourBlockTypes.h"

namespace texconv {

struct ColourSearchResult {
    ColourEndpoints endpoints;  // on the 5:6:5 grid
    int32_t paletteSize;        // 3 or 4
};

ColourSearchResult SearchColourEndpoints(const DistinctColours& colours, bool allowThreeColour);
ColourSearchResult SearchColourEndpointsSSE2(const DistinctColours& colours,
                                             bool allowThreeColour);

// Error of the endpoint pair (low, high) along the current axis: positions
// are projections normalised to the widened range, scaledWeights the weights
// times span^2, residuals the squared distances from the axis. Stops and
// returns cutoff as soon as the partial sum exceeds it.
float AxisFitError(const float* positions, const float* scaledWeights, const float* residuals,
                   int32_t count, float low, float high, int32_t paletteSize, float cutoff);

namespace avx2 {
// The SSE2 routines compiled for AVX2: the same bits.
ColourSearchResult SearchColourEndpointsSSE2(const DistinctColours& colours,
                                             bool allowThreeColour);
}  // namespace avx2

}  // namespace texconv
