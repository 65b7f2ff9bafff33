// The two ramp endpoints that fit a block best, in the least-squares sense,
// for the ramp positions its values took in a candidate.
#pragma once

#include "texconv/bc1to5/blockcomp/AlphaCandidate.h"

namespace texconv {

// Values on the fixed entries 0 and 255 of the 6-value ramp take no part.
// Returns false when no two values sit at different ramp positions.
// indices: the candidate's.
bool RefitAlphaEndpoints(const AlphaBlockValues& values, AlphaCandidate candidate, const uint8_t* indices,
                         AlphaCandidate& refitted);

}  // namespace texconv
