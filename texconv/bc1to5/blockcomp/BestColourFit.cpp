#include "texconv/bc1to5/blockcomp/BestColourFit.h"

#include "texconv/bc1to5/blockcomp/ClusterColourFit.h"
#include "texconv/bc1to5/blockcomp/ColourLeastSquares.h"
#include "texconv/bc1to5/blockcomp/FastColourFit.h"

namespace texconv {
namespace {

// Upper bound on the rounds of a descent; each round that does not end it
// lowers the error, so real blocks end far sooner.
constexpr int32_t kMaxRounds = 64;
// Starts whose error is more than this times the best so far are not
// descended from.
constexpr float kPrune = 1.5f;

// Levels of both endpoints: first red, green, blue, then second.
void Levels(ColourCandidate c, int32_t levels[6])
{
    const Colour565 a = Colour565::Unpack(c.colour0);
    const Colour565 b = Colour565::Unpack(c.colour1);
    levels[0] = a.red;
    levels[1] = a.green;
    levels[2] = a.blue;
    levels[3] = b.red;
    levels[4] = b.green;
    levels[5] = b.blue;
}

constexpr int32_t kTop[3] = {31, 63, 31};

// One move: each endpoint's level in one channel shifted by -1, 0 or +1.
// Tried as the candidate in the same palette size; false when a level would
// leave its range.
bool Moved(const int32_t levels[6], int32_t channel, int32_t d0, int32_t d1, bool four,
           ColourCandidate& moved)
{
    int32_t l[6];
    for (int32_t k = 0; k < 6; ++k) l[k] = levels[k];
    l[channel] += d0;
    l[channel + 3] += d1;
    const int32_t top = kTop[channel];
    if (l[channel] < 0 || l[channel] > top || l[channel + 3] < 0 || l[channel + 3] > top) {
        return false;
    }
    moved = OrderForPalette({l[0], l[1], l[2]}, {l[3], l[4], l[5]}, four);
    return true;
}

// The candidate stored in the order of the palette size: a block that may
// not use three colours (the colour half of BC2 and BC3) must never reach the
// decoder in that order, even through a refit. Equal colours stay as they are.
ColourCandidate InPalette(ColourCandidate c, bool four)
{
    if (c.colour0 == c.colour1 || c.FourColour() == four) return c;
    return {c.colour1, c.colour0};
}

// Descends from start, in the palette size four (four colours) or three, to
// a candidate that no single move and no refit improves.
ScoredCandidate Descend(const ColourBlockPixels& pixels, ScoredCandidate best, bool four)
{
    for (int32_t round = 0; round < kMaxRounds && best.fit.error > 0.0f; ++round) {
        bool improved = false;
        ColourCandidate refitted;
        if (RefitEndpoints(pixels, best.candidate, best.fit.indices, refitted)) {
            const ScoredCandidate s = ScoreCandidate(pixels, InPalette(refitted, four));
            if (s.fit.error < best.fit.error) {
                best = s;
                improved = true;
            }
        }
        int32_t levels[6];
        Levels(best.candidate, levels);
        const float before = best.fit.error;
        // Moves are measured by their error alone; the best of them is
        // measured in full once.
        ColourCandidate bestMove = best.candidate;
        float bestMoveError = best.fit.error;
        for (int32_t channel = 0; channel < 3; ++channel) {
            for (int32_t d0 = -1; d0 <= 1; ++d0) {
                for (int32_t d1 = -1; d1 <= 1; ++d1) {
                    ColourCandidate moved;
                    if ((d0 == 0 && d1 == 0) || !Moved(levels, channel, d0, d1, four, moved)) {
                        continue;
                    }
                    const float error = CandidateError(pixels, moved);
                    if (error < bestMoveError) {
                        bestMove = moved;
                        bestMoveError = error;
                    }
                }
            }
        }
        if (bestMoveError < before) best = ScoreCandidate(pixels, bestMove);
        if (best.fit.error < before) improved = true;
        if (!improved) break;
    }
    return best;
}

// Moves of one endpoint in two channels at once, which the descent's moves
// (one channel at a time) cannot make; the best of them, or best itself.
ScoredCandidate PairMoves(const ColourBlockPixels& pixels, ScoredCandidate best, bool four)
{
    int32_t levels[6];
    Levels(best.candidate, levels);
    ColourCandidate bestMove = best.candidate;
    float bestMoveError = best.fit.error;
    for (int32_t e = 0; e < 2; ++e) {
        for (int32_t a = 0; a < 3; ++a) {
            for (int32_t b = a + 1; b < 3; ++b) {
                for (int32_t m = 0; m < 4; ++m) {
                    int32_t l[6];
                    for (int32_t k = 0; k < 6; ++k) l[k] = levels[k];
                    l[3 * e + a] += (m & 1) ? 1 : -1;
                    l[3 * e + b] += (m & 2) ? 1 : -1;
                    const bool inside = l[3 * e + a] >= 0 && l[3 * e + a] <= kTop[a] && l[3 * e + b] >= 0 &&
                                        l[3 * e + b] <= kTop[b];
                    if (!inside) continue;
                    const ColourCandidate moved = OrderForPalette({l[0], l[1], l[2]}, {l[3], l[4], l[5]}, four);
                    const float error = CandidateError(pixels, moved);
                    if (error < bestMoveError) {
                        bestMove = moved;
                        bestMoveError = error;
                    }
                }
            }
        }
    }
    return bestMoveError < best.fit.error ? ScoreCandidate(pixels, bestMove) : best;
}

}  // namespace

ScoredCandidate BestColourFit::Fit(const ColourBlockPixels& pixels, ColourCandidate normal,
                                   bool allowThreeColour)
{
    const bool opaque = pixels.transparentCount == 0;
    const bool tryThree = allowThreeColour || !opaque;

    // The normal block is valid as it stands; its palette size is the one
    // its order selects (four when three are not allowed: equal colours).
    ScoredCandidate best = ScoreCandidate(pixels, normal);
    bool bestFour = normal.FourColour() || !tryThree;
    auto consider = [&](ScoredCandidate start, bool four) {
        const ColourCandidate ordered = InPalette(start.candidate, four);
        if (ordered.colour0 != start.candidate.colour0) start = ScoreCandidate(pixels, ordered);
        // A start far behind the best so far seldom descends past it.
        if (start.fit.error > kPrune * best.fit.error) return;
        const ScoredCandidate s = Descend(pixels, start, four);
        if (s.fit.error < best.fit.error) {
            best = s;
            bestFour = four;
        }
    };
    ColourCandidate cluster[ClusterColourFit::kMaxCandidates];
    // The cluster fit's splits measured exactly; the descent starts from the
    // best of them.
    auto considerClusters = [&](bool four) {
        const int32_t count = ClusterColourFit::Fit(pixels, four, cluster, ClusterColourFit::kMaxCandidates);
        if (count == 0) return;
        ScoredCandidate start = ScoreCandidate(pixels, cluster[0]);
        for (int32_t k = 1; k < count; ++k) {
            const ScoredCandidate s = ScoreCandidate(pixels, cluster[k]);
            if (s.fit.error < start.fit.error) start = s;
        }
        consider(start, four);
    };
    if (opaque) {
        consider(ScoreCandidate(pixels, normal), true);
        consider(FastColourFit::Fit(pixels, true), true);
        considerClusters(true);
    }
    if (tryThree) {
        consider(ScoreCandidate(pixels, normal), false);
        consider(FastColourFit::Fit(pixels, false), false);
        considerClusters(false);
    }
    // The winner's last polish: moves in two channels at once, each followed
    // by a descent, until none improves.
    for (int32_t round = 0; round < kMaxRounds && best.fit.error > 0.0f; ++round) {
        const ScoredCandidate moved = PairMoves(pixels, best, bestFour);
        if (!(moved.fit.error < best.fit.error)) break;
        best = Descend(pixels, moved, bestFour);
    }
    return best;
}

}  // namespace texconv
