// The two endpoints that fit a block best, in the least-squares sense, for
// the palette positions its pixels took in a candidate: the refinement step
// of the fast and best colour fits.
#pragma once

#include "texconv/bc1to5/blockcomp/ColourCandidate.h"

namespace texconv {

// Endpoints of the candidate refitted to the palette entries its indices
// choose, rounded to the nearest grid levels and put in the candidate's
// palette order. Returns false when every opaque pixel chose the same
// position, so no line is defined.
// indices: the candidate's index word.
bool RefitEndpoints(const ColourBlockPixels& pixels, ColourCandidate candidate, uint32_t indices,
                    ColourCandidate& refitted);

// The same for given shares of the second endpoint in each pixel (16-byte
// aligned, 0 to 1), rounded for a palette of four colours or of three.
bool FitEndpointsToShares(const ColourBlockPixels& pixels, const float* shares, bool fourColour,
                          ColourCandidate& fitted);

// The endpoints from the normal equations of a fit: aa, ab, bb the sums of
// (1 - t)², (1 - t) t and t² over the pixels, xa and xb those of (1 - t) and
// t times each colour channel. Returns false when the system is singular.
bool SolveEndpoints(float aa, float ab, float bb, const float xa[3], const float xb[3], bool fourColour,
                    ColourCandidate& fitted);

}  // namespace texconv
