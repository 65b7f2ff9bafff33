// Endpoints for a block of one colour: per channel, the pair of grid levels
// whose interpolated palette entry (the one a third of the way for four
// colours, the midpoint for three) lies nearest to the value.
#pragma once

#include "texconv/bc1to5/blockcomp/ColourCandidate.h"

namespace texconv {

class SingleColourFit {
public:
    // Endpoints for the colour (whole numbers in 0..255) in a palette of
    // four colours or of three.
    static ColourCandidate Fit(int32_t red, int32_t green, int32_t blue, bool fourColour);
};

}  // namespace texconv
