// The cluster fit: the opaque pixels ordered along the principal axis, every
// split of that order into runs of consecutive pixels for the palette
// entries, and for each the least-squares endpoints; the split with the
// lowest continuous error wins. One of the best colour fit's starts.
#pragma once

#include "texconv/blockcomp/ColourCandidate.h"

namespace texconv {

class ClusterColourFit {
public:
    // Endpoints of the best split for a palette of four colours or of three,
    // rounded to the grid. False when the block has fewer than two opaque
    // pixels or no axis.
    static bool Fit(const ColourBlockPixels& pixels, bool fourColour, ColourCandidate& fitted);
};

}  // namespace texconv
