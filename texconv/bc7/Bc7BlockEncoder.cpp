#include "texconv/bc7/Bc7BlockEncoder.h"

#include <cmath>
#include <cstring>

#include "texconv/bc7/Bc7Block.h"
#include "texconv/bc7/Bc7BlockLayout.h"
#include "texconv/bc7/Bc7EndpointFit.h"
#include "texconv/bc7/Bc7EndpointPolish.h"
#include "texconv/bc7/Bc7Modes.h"
#include "texconv/bc7/Bc7PartitionRanker.h"
#include "texconv/bc7/Bc7SingleColourFit.h"
#include "texconv/bc7/Bc7Values.h"

namespace texconv {
namespace bc7 {
namespace {

// How many of the best candidates are kept for polishing.
constexpr int kWinners = 4;

// What each effort tries.
struct Plan {
    int partitions2;       // modes 1 and 3: best-ranked two-subset partitions fitted
    int partitions3;       // modes 0 and 2: three-subset partitions fitted (0: modes left out)
    int partitionsAlpha;   // mode 7, blocks with alpha
    bool mode3;
    bool sharedRanking;    // mode 3 fits mode 1's partitions rather than ranking its own
    int separateAlpha;     // modes 4 and 5: 0 never, 1 for blocks with alpha, 2 for every block
    int rotations;         // rotations tried: 0 none, 1 for blocks with alpha, 2 for every block
    FitEffort fit;
    int polish;            // rounds of nudges for the best candidates, fitted once more
    int polished;          // how many of the best candidates (at most kWinners)
    float nearBest;        // and of those only the ones within this factor of the best error
    int joint;             // rounds of PolishEndpoints for them
    bool singleColour;     // nearly flat subsets also try TrySingleColour
    int nearlySolid;       // blocks whose channels lie within this many steps try modes 6 and 5 only (-1: none)
    float goodEnough;      // a mode 6 fit with at most this error ends the search
};

const Plan& PlanOf(Effort effort)
{
    static constexpr Plan kFast{1, 0, 1, false, false, 2, 1, {2, false, 0}, 1, 1, 1.0f, 0, false, 1, 12.0f};
    static constexpr Plan kNormal{2, 1, 2, true, false, 2, 1, {2, true, 0}, 2, 1, 1.0f, 0, false, -1, 4.0f};
    static constexpr Plan kBest{6, 2, 4, true, true, 2, 2, {1, true, 0}, 1, 4, 1.1f, 3, true, -1, 0.0f};
    switch (effort) {
    case Effort::kFast: return kFast;
    case Effort::kBest: return kBest;
    case Effort::kNormal: break;
    }
    return kNormal;
}

PBits PBitsOf(const ModeInfo& mode)
{
    if (mode.endpointPBits != 0) return PBits::kPerEndpoint;
    if (mode.sharedPBits != 0) return PBits::kShared;
    return PBits::kNone;
}

void SwapEnds(Block& block, int s, int firstChannel, int lastChannel)
{
    for (int c = firstChannel; c <= lastChannel; ++c) {
        const uint8_t t = block.endpoints[s][0][c];
        block.endpoints[s][0][c] = block.endpoints[s][1][c];
        block.endpoints[s][1][c] = t;
    }
}

// Turns the endpoints of every subset whose anchor index has its top bit set.
void FixAnchors(Block& block, const ModeInfo& mode)
{
    const int top = 1 << (mode.indexBits - 1);
    const int highest = (1 << mode.indexBits) - 1;
    for (int s = 0; s < mode.subsets; ++s) {
        if ((block.indices[AnchorOf(mode.subsets, block.partition, s)] & top) == 0) continue;
        SwapEnds(block, s, 0, 3);
        const uint8_t p = block.pBits[s][0];
        block.pBits[s][0] = block.pBits[s][1];
        block.pBits[s][1] = p;
        for (int i = 0; i < 16; ++i) {
            if (SubsetOf(mode.subsets, block.partition, i) == s) block.indices[i] = uint8_t(highest - block.indices[i]);
        }
    }
}

// The same for one set of indices of modes 4 and 5, whose anchor is pixel 0.
void FixAnchor(Block& block, uint8_t* indices, int bits, int firstChannel, int lastChannel)
{
    if ((indices[0] & (1 << (bits - 1))) == 0) return;
    SwapEnds(block, 0, firstChannel, lastChannel);
    const int highest = (1 << bits) - 1;
    for (int i = 0; i < 16; ++i) indices[i] = uint8_t(highest - indices[i]);
}

class BlockSearch {
public:
    BlockSearch(const uint8_t* rgba, const EncoderSettings& settings)
        : settings_(settings), plan_(PlanOf(settings.effort))
    {
        opaque_ = true;
        for (int i = 0; i < 16; ++i) {
            for (int c = 0; c < 4; ++c) pixels_[i][c] = float(rgba[4 * i + c]);
            opaque_ = opaque_ && rgba[4 * i + 3] == 255;
        }
        // Modes 0 to 3 decode alpha 255: their error includes the distance
        // of the block's alpha from it.
        alphaLoss_ = 0.0f;
        for (int i = 0; i < 16; ++i) {
            const float d = 255.0f - pixels_[i][3];
            alphaLoss_ += settings_.weights[3] * (d * d);
        }
        // Every fit gives a finite error, so this opaque black block in
        // mode 6 is always replaced; it keeps the output a valid block.
        best_ = Candidate{};
        best_.block.mode = 6;
        best_.block.endpoints[0][0][3] = best_.block.endpoints[0][1][3] = 127;
        best_.block.pBits[0][0] = best_.block.pBits[0][1] = 1;
        best_.error = INFINITY;
    }

    void Run(const uint8_t* rgba)
    {
        Search(rgba);
        if ((plan_.polish == 0 && plan_.joint == 0) || best_.error <= plan_.goodEnough) return;
        FitEffort polished = plan_.fit;
        polished.nudges = plan_.polish;
        // Copies: polishing may add winners of its own.
        Choice winners[kWinners];
        const int count = winnerCount_;
        for (int w = 0; w < count; ++w) winners[w] = winners_[w];
        for (int w = 0; w < count; ++w) {
            const Choice& winner = winners[w];
            if (winner.mode == 4 || winner.mode == 5) {
                TrySeparateAlpha(winner.mode, winner.rotation, winner.indexSelection, polished, plan_.joint);
            } else {
                TryPartition(winner.mode, winner.partition, polished, plan_.joint);
            }
        }
    }

    const Block& Best() const { return best_.block; }

private:
    void Search(const uint8_t* rgba)
    {
        if (TrySolid(rgba)) return;
        TrySingleSubset(6);
        if (best_.error <= plan_.goodEnough) return;
        if (IsNearlySolid(rgba, plan_.nearlySolid)) {
            TrySeparateAlpha(5, 0, 0);
            return;
        }
        const bool withColourModes = opaque_;
        if (withColourModes) {
            float weights[4];
            std::memcpy(weights, settings_.weights, sizeof weights);
            weights[3] = 0.0f;
            PartitionRanker ranker(settings_.masks, &pixels_[0][0], weights);
            uint8_t ranked[64];
            const int two = ranker.Rank(2, 64, plan_.partitions2, 8, ranked);
            for (int r = 0; r < two; ++r) TryPartition(1, ranked[r]);
            if (plan_.mode3) {
                const int four = plan_.sharedRanking ? two : ranker.Rank(2, 64, plan_.partitions2, 4, ranked);
                for (int r = 0; r < four; ++r) TryPartition(3, ranked[r]);
            }
            if (plan_.partitions3 > 0) {
                // Mode 0 has the first 16 three-subset partitions only.
                const int first16 = ranker.Rank(3, 16, plan_.partitions3, 8, ranked);
                for (int r = 0; r < first16; ++r) TryPartition(0, ranked[r]);
                const int three = ranker.Rank(3, 64, plan_.partitions3, 4, ranked);
                for (int r = 0; r < three; ++r) TryPartition(2, ranked[r]);
            }
        }
        if (!opaque_) {
            PartitionRanker ranker(settings_.masks, &pixels_[0][0], settings_.weights);
            uint8_t ranked[64];
            const int two = ranker.Rank(2, 64, plan_.partitionsAlpha, 4, ranked);
            for (int r = 0; r < two; ++r) TryPartition(7, ranked[r]);
        }
        if (plan_.separateAlpha == 2 || (plan_.separateAlpha == 1 && !opaque_)) {
            const bool rotations = plan_.rotations == 2 || (plan_.rotations == 1 && !opaque_);
            const int lastRotation = rotations ? 3 : 0;
            for (int rotation = 0; rotation <= lastRotation; ++rotation) {
                TrySeparateAlpha(5, rotation, 0);
                if (settings_.effort != Effort::kFast || (rotation == 0 && !opaque_)) {
                    TrySeparateAlpha(4, rotation, 0);
                    TrySeparateAlpha(4, rotation, 1);
                }
            }
        }
    }

    // What identifies a candidate: its mode and the choices of the mode.
    struct Choice {
        int mode;
        int partition;
        int rotation;
        int indexSelection;
    };

    struct Candidate {
        Block block;
        float error;
    };

    void Adopt(const Candidate& candidate);

    // The error a candidate must stay below to be kept: that of the last of
    // the best candidates once there are enough of them.
    float Bound() const
    {
        const int keep = plan_.polished > 1 ? plan_.polished : 1;
        const float last = winnerCount_ < keep ? INFINITY : winnerErrors_[keep - 1];
        const float near = best_.error * plan_.nearBest;
        return near < last ? near : last;
    }

    void Gather(int subsets, int partition, int s, SubsetPixels& out) const
    {
        std::memset(out.channel, 0, sizeof out.channel);
        out.count = 0;
        for (int i = 0; i < 16; ++i) {
            if (SubsetOf(subsets, partition, i) != s) continue;
            for (int c = 0; c < 4; ++c) out.channel[c][out.count] = pixels_[i][c];
            out.position[out.count++] = uint8_t(i);
        }
    }

    FitTarget TargetOf(const ModeInfo& mode) const
    {
        FitTarget target{};
        for (int c = 0; c < 3; ++c) target.bits[c] = mode.colourBits;
        target.bits[3] = mode.alphaBits;
        target.pBits = PBitsOf(mode);
        target.indexBits = mode.indexBits;
        target.forced[3] = opaque_ && mode.alphaBits != 0;
        return target;
    }

    // Modes with one set of indices: 0, 1, 2, 3, 6 and 7.
    void TryPartition(int modeNumber, int partition) { TryPartition(modeNumber, partition, plan_.fit, 0); }

    void TryPartition(int modeNumber, int partition, const FitEffort& effort, int joint)
    {
        const ModeInfo& mode = kModes[modeNumber];
        const FitTarget target = TargetOf(mode);
        float weights[4];
        std::memcpy(weights, settings_.weights, sizeof weights);
        float error = 0.0f;
        if (mode.alphaBits == 0) {
            weights[3] = 0.0f;
            error = alphaLoss_;
        }
        Candidate candidate{};
        candidate.block.mode = modeNumber;
        candidate.block.partition = partition;
        const float bound = Bound();
        for (int s = 0; s < mode.subsets && error < bound; ++s) {
            SubsetPixels pixels;
            Gather(mode.subsets, partition, s, pixels);
            EndpointFit fit;
            FitEndpoints(pixels, target, weights, effort, settings_.path, fit);
            if (plan_.singleColour) TrySingleColour(pixels, target, weights, settings_.path, fit);
            if (joint > 0) PolishEndpoints(pixels, target, weights, joint, settings_.path, fit);
            error += fit.error;
            std::memcpy(candidate.block.endpoints[s], fit.q, sizeof fit.q);
            candidate.block.pBits[s][0] = fit.p[0];
            candidate.block.pBits[s][1] = fit.p[1];
            for (int j = 0; j < pixels.count; ++j) candidate.block.indices[pixels.position[j]] = fit.indices[j];
        }
        if (!(error < bound)) return;
        FixAnchors(candidate.block, mode);
        candidate.error = error;
        Adopt(candidate);
    }

    void TrySingleSubset(int modeNumber) { TryPartition(modeNumber, 0); }

    // Modes 4 and 5: colour and alpha with indices of their own, one channel
    // possibly exchanged with alpha first.
    void TrySeparateAlpha(int modeNumber, int rotation, int indexSelection)
    {
        TrySeparateAlpha(modeNumber, rotation, indexSelection, plan_.fit, 0);
    }

    void TrySeparateAlpha(int modeNumber, int rotation, int indexSelection, const FitEffort& effort, int joint)
    {
        const ModeInfo& mode = kModes[modeNumber];
        const int swapped = rotation - 1;  // the colour channel stored as alpha
        SubsetPixels pixels;
        Gather(1, 0, 0, pixels);
        float weights[4];
        std::memcpy(weights, settings_.weights, sizeof weights);
        if (rotation != 0) {
            for (int j = 0; j < 16; ++j) {
                const float t = pixels.channel[swapped][j];
                pixels.channel[swapped][j] = pixels.channel[3][j];
                pixels.channel[3][j] = t;
            }
            const float w = weights[swapped];
            weights[swapped] = weights[3];
            weights[3] = w;
        }
        const int colourBits = indexSelection != 0 ? mode.secondaryIndexBits : mode.indexBits;
        const int alphaBits = mode.secondaryIndexBits == 0 || indexSelection != 0 ? mode.indexBits
                                                                                : mode.secondaryIndexBits;

        FitTarget colour{};
        for (int c = 0; c < 3; ++c) colour.bits[c] = mode.colourBits;
        colour.pBits = PBits::kNone;
        colour.indexBits = colourBits;
        if (opaque_ && rotation != 0) colour.forced[swapped] = true;
        float colourWeights[4] = {weights[0], weights[1], weights[2], 0.0f};
        EndpointFit colourFit;
        FitEndpoints(pixels, colour, colourWeights, effort, settings_.path, colourFit);
        if (plan_.singleColour) TrySingleColour(pixels, colour, colourWeights, settings_.path, colourFit);
        if (joint > 0) PolishEndpoints(pixels, colour, colourWeights, joint, settings_.path, colourFit);
        const float bound = Bound();
        if (!(colourFit.error < bound)) return;

        FitTarget alpha{};
        alpha.bits[3] = mode.alphaBits;
        alpha.pBits = PBits::kNone;
        alpha.indexBits = alphaBits;
        alpha.forced[3] = opaque_ && rotation == 0;
        float alphaWeights[4] = {0.0f, 0.0f, 0.0f, weights[3]};
        EndpointFit alphaFit;
        FitEndpoints(pixels, alpha, alphaWeights, effort, settings_.path, alphaFit);
        if (plan_.singleColour) TrySingleColour(pixels, alpha, alphaWeights, settings_.path, alphaFit);
        const float error = colourFit.error + alphaFit.error;
        if (!(error < bound)) return;

        Candidate candidate{};
        Block& block = candidate.block;
        block.mode = modeNumber;
        block.rotation = rotation;
        block.indexSelection = indexSelection;
        for (int e = 0; e < 2; ++e) {
            for (int c = 0; c < 3; ++c) block.endpoints[0][e][c] = colourFit.q[e][c];
            block.endpoints[0][e][3] = alphaFit.q[e][3];
        }
        uint8_t colourIndices[16];
        uint8_t alphaIndices[16];
        std::memcpy(colourIndices, colourFit.indices, 16);
        std::memcpy(alphaIndices, alphaFit.indices, 16);
        FixAnchor(block, colourIndices, colourBits, 0, 2);
        FixAnchor(block, alphaIndices, alphaBits, 3, 3);
        const bool colourFirst = indexSelection == 0;
        std::memcpy(block.indices, colourFirst ? colourIndices : alphaIndices, 16);
        std::memcpy(block.secondaryIndices, colourFirst ? alphaIndices : colourIndices, 16);
        candidate.error = error;
        Adopt(candidate);
    }

    // A block of one colour: mode 5 reaches nearly every colour exactly with
    // every index at the first third of the way between two 7-bit endpoints,
    // and alpha exactly with its 8-bit endpoints.
    bool TrySolid(const uint8_t* rgba)
    {
        for (int i = 1; i < 16; ++i) {
            if (std::memcmp(rgba, rgba + 4 * i, 4) != 0) return false;
        }
        Candidate candidate{};
        Block& block = candidate.block;
        block.mode = 5;
        float error = 0.0f;
        const int weight = bptc::kWeights2[1];
        for (int c = 0; c < 3; ++c) {
            const int v = rgba[c];
            int bestDistance = 1 << 20;
            for (int q0 = v / 2 - 2; q0 <= v / 2 + 2; ++q0) {
                if (q0 < 0 || q0 > 127) continue;
                for (int q1 = q0 - 3; q1 <= q0 + 3; ++q1) {
                    if (q1 < 0 || q1 > 127) continue;
                    const int decoded = Interpolate(Unquantise(q0, 0, 7, false), Unquantise(q1, 0, 7, false), weight);
                    const int distance = decoded > v ? decoded - v : v - decoded;
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        block.endpoints[0][0][c] = uint8_t(q0);
                        block.endpoints[0][1][c] = uint8_t(q1);
                    }
                }
            }
            error += settings_.weights[c] * float(bestDistance * bestDistance);
        }
        block.endpoints[0][0][3] = block.endpoints[0][1][3] = rgba[3];
        std::memset(block.indices, 1, 16);
        std::memset(block.secondaryIndices, 0, 16);
        candidate.error = error;
        Adopt(candidate);
        return error == 0.0f;
    }

    // Every channel within `steps` steps (never when steps is negative).
    static bool IsNearlySolid(const uint8_t* rgba, int steps)
    {
        if (steps < 0) return false;
        for (int c = 0; c < 4; ++c) {
            int low = 255;
            int high = 0;
            for (int i = 0; i < 16; ++i) {
                const int v = rgba[4 * i + c];
                low = v < low ? v : low;
                high = v > high ? v : high;
            }
            if (high - low > steps) return false;
        }
        return true;
    }

    const EncoderSettings& settings_;
    const Plan& plan_;
    float pixels_[16][4];
    bool opaque_;
    float alphaLoss_;
    Candidate best_;
    Choice winners_[kWinners] = {};  // the best candidates, best first
    float winnerErrors_[kWinners] = {};
    int winnerCount_ = 0;
};

// Keeps the candidate among the best and as the block when it is the best.
void BlockSearch::Adopt(const Candidate& candidate)
{
    if (candidate.error < best_.error) best_ = candidate;
    const int keep = plan_.polished > 1 ? plan_.polished : 1;
    // Callers stay below Bound(): a full list gives up its last.
    int at = winnerCount_ < keep ? winnerCount_++ : keep - 1;
    for (; at > 0 && candidate.error < winnerErrors_[at - 1]; --at) {
        winners_[at] = winners_[at - 1];
        winnerErrors_[at] = winnerErrors_[at - 1];
    }
    const Block& block = candidate.block;
    winners_[at] = Choice{block.mode, block.partition, block.rotation, block.indexSelection};
    winnerErrors_[at] = candidate.error;
}

}  // namespace

void EncodeBlock(const uint8_t* rgba, uint8_t* bytes, const EncoderSettings& settings)
{
    BlockSearch search(rgba, settings);
    search.Run(rgba);
    PackBlock(search.Best(), bytes);
}

}  // namespace bc7
}  // namespace texconv
