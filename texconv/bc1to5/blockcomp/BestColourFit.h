// The best colour fit: a descent on the 5:6:5 grid with the exact error of
// the decoded block, alternating with least-squares refits, from several
// starts in each allowed palette size: the normal encoder's block (so it
// never does worse), the fast fit, and of the cluster fit's 16 best splits
// the one whose rounded endpoints measure best; the winner is polished with
// moves in two channels at once.
#pragma once

#include "texconv/bc1to5/blockcomp/ColourCandidate.h"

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
