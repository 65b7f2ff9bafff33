// The fast alpha fit: the block's lowest and highest value as the ends of
// the 8-value ramp, and, when the block reaches 0 or 255, the 6-value ramp
// over the values between; one least-squares refit; the lower exact error.
#pragma once

#include "texconv/bc1to5/blockcomp/AlphaCandidate.h"

namespace texconv {

class FastAlphaFit {
public:
    static ScoredAlphaCandidate Fit(const AlphaBlockValues& values);
};

}  // namespace texconv
