// The best colour fit: a descent on the 5:6:5 grid with the exact error of
// the decoded block, from several starts (among them the normal encoder's
// block, so it never does worse), alternating with least-squares refits.
#pragma once

#include "texconv/blockcomp/ColourCandidate.h"

namespace texconv {

class BestColourFit {
public:
    // normal: the block of the normal encoder, to improve on. allowThreeColour:
    // whether the three-colour palette may be used for opaque blocks (a block
    // with transparent pixels always uses it).
    static ScoredCandidate Fit(const ColourBlockPixels& pixels, ColourCandidate normal,
                               bool allowThreeColour);
};

}  // namespace texconv
