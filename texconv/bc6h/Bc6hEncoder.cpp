#include "texconv/bc6h/Bc6hEncoder.h"

#include <cmath>
#include <cstring>

#include "texconv/bptc/BptcBits.h"
#include "texconv/bc6h/Bc6hEndpoints.h"
#include "texconv/bc6h/Bc6hIndexSearch.h"
#include "texconv/bc6h/Bc6hModes.h"
#include "texconv/bc6h/Bc6hRegionFit.h"
#include "texconv/bc6h/Bc6hValues.h"
#include "texconv/bptc/BptcPartitions.h"

namespace texconv {
namespace bc6h {
namespace {

constexpr int kPartitionCount = 32;

// kModes indices, finest endpoints first: once a mode's differences reach
// the fitted endpoints, a coarser one rarely does better. The last of each
// list stores its endpoints untransformed and always fits.
constexpr int kTwoRegionOrder[] = {2, 3, 4, 0, 5, 6, 7, 8, 1, 9};   // modes 3 4 5 1 6 7 8 9 2 10
constexpr int kOneRegionOrder[] = {13, 12, 11, 10};                 // modes 14 13 12 11

struct Candidate {
    const Mode* mode = nullptr;
    uint32_t partition = 0;
    int32_t quantised[12] = {};
    uint8_t indices[16] = {};
    uint64_t error = UINT64_MAX;
};

// The stored value among first..last (clamped to 0..top) whose unquantised
// value lies nearest to `target`, the lower one on a tie.
int32_t NearestStored(float target, int32_t first, int32_t last, int32_t top, uint32_t bits, bool isSigned)
{
    int32_t best = -1;
    float bestDistance = 0;
    for (int32_t q = first < 0 ? 0 : first; q <= last && q <= top; ++q) {
        const float distance = std::fabs(static_cast<float>(Unquantise(q, bits, isSigned)) - target);
        if (best < 0 || distance < bestDistance) {
            best = q;
            bestDistance = distance;
        }
    }
    return best;
}

// The stored value whose unquantised value lies nearest to `value`. Inside
// the range stored value q unquantises to about (q + 1/2) steps, so the
// step that holds the value is the nearest; only the ends, which
// unquantise to exactly 0 and the top of the range, need comparing.
int32_t QuantiseValue(float value, uint32_t bits, bool isSigned)
{
    if (!isSigned) {
        if (bits >= 15) {
            const float clamped = value < 0 ? 0 : value > 65535.0f ? 65535.0f : value;
            return static_cast<int32_t>(clamped + 0.5f);
        }
        const int32_t top = (1 << bits) - 1;
        const float scaled = value * static_cast<float>(1 << bits) / 65536.0f;
        const int32_t guess = scaled < 0 ? 0 : scaled > static_cast<float>(top) ? top : static_cast<int32_t>(scaled);
        if (guess > 1 && guess < top - 1) return guess;
        return NearestStored(value, guess - 1, guess + 1, top, bits, false);
    }
    if (bits >= 16) {
        const float clamped = value < -32767.0f ? -32767.0f : value > 32767.0f ? 32767.0f : value;
        return static_cast<int32_t>(std::lround(clamped));
    }
    const bool negative = value < 0;
    const float magnitude = negative ? -value : value;
    const int32_t top = (1 << (bits - 1)) - 1;
    const float scaled = magnitude * static_cast<float>(1 << (bits - 1)) / 32768.0f;
    const int32_t guess = scaled > static_cast<float>(top) ? top : static_cast<int32_t>(scaled);
    const int32_t best = guess > 1 && guess < top - 1 ? guess : NearestStored(magnitude, guess - 1, guess + 1, top, bits, true);
    return negative ? -best : best;
}

// Pixel masks of the regions of a partition.
void RegionMasks(const Mode& mode, uint32_t partition, uint32_t* masks)
{
    if (mode.regions == 1) {
        masks[0] = 0xFFFF;
        masks[1] = 0;
        return;
    }
    masks[0] = masks[1] = 0;
    for (int p = 0; p < 16; ++p) masks[bptc::kPartitions2[partition][p]] |= 1u << p;
}

uint32_t AnchorOf(const Mode& mode, uint32_t partition, uint32_t region)
{
    return region == 0 ? 0 : (mode.regions == 2 ? bptc::kAnchor2[partition] : 0);
}

// Puts each region's first endpoint next to its anchor pixel, so that the
// anchor's index fits its shortened field.
void OrientLines(const BlockTarget& target, const Mode& mode, uint32_t partition, RegionLine* lines)
{
    for (uint32_t r = 0; r < mode.regions; ++r) {
        const uint32_t anchor = AnchorOf(mode, partition, r);
        float along = 0, length = 0;
        for (int c = 0; c < 3; ++c) {
            const float d = lines[r].b[c] - lines[r].a[c];
            along += (target.range[anchor][c] - lines[r].a[c]) * d;
            length += d * d;
        }
        if (length > 0 && along > 0.5f * length) {
            for (int c = 0; c < 3; ++c) {
                const float t = lines[r].a[c];
                lines[r].a[c] = lines[r].b[c];
                lines[r].b[c] = t;
            }
        }
    }
}

// Fills candidate from quantised endpoints: what the stored fields decode
// to, the best indices for them and the error.
void Score(const BlockTarget& target, SimdPath path, const Mode& mode, uint32_t partition, const int32_t* wanted,
           Candidate* candidate)
{
    int32_t stored[12];
    candidate->mode = &mode;
    candidate->partition = partition;
    QuantisedToStored(mode, target.isSigned, wanted, stored, candidate->quantised);
    int32_t endpoints[12];
    for (uint32_t f = 0; f < FieldCount(mode); ++f)
        endpoints[f] = Unquantise(candidate->quantised[f], mode.endpointBits, target.isSigned);
    uint32_t masks[2];
    RegionMasks(mode, partition, masks);
    const IndexSearch search(endpoints, mode.regions, masks[1], AnchorOf(mode, partition, 1), target.isSigned);
    candidate->error = search.Choose(target, candidate->indices, path);
}

// With `prune`, a mode whose differences cannot reach the wanted endpoints
// is left out (false; its error stays the largest) rather than measured.
bool Evaluate(const BlockTarget& target, SimdPath path, const Mode& mode, uint32_t partition, const RegionLine* lines,
              Candidate* candidate, bool prune = false)
{
    int32_t wanted[12];
    for (uint32_t r = 0; r < mode.regions; ++r) {
        for (int c = 0; c < 3; ++c) {
            wanted[6 * r + c] = QuantiseValue(lines[r].a[c], mode.endpointBits, target.isSigned);
            wanted[6 * r + 3 + c] = QuantiseValue(lines[r].b[c], mode.endpointBits, target.isSigned);
        }
    }
    if (prune) {
        int32_t stored[12], actual[12];
        if (!QuantisedToStored(mode, target.isSigned, wanted, stored, actual)) return false;
    }
    Score(target, path, mode, partition, wanted, candidate);
    return true;
}

// Least-squares endpoints from the candidate's indices, kept while they
// lower the error.
void Refine(const BlockTarget& target, SimdPath path, int rounds, Candidate* best)
{
    const Mode& mode = *best->mode;
    const uint8_t* weights = mode.regions == 2 ? bptc::kWeights3 : bptc::kWeights4;
    uint32_t masks[2];
    RegionMasks(mode, best->partition, masks);
    for (int round = 0; round < rounds; ++round) {
        int32_t pixelWeights[16];
        for (int p = 0; p < 16; ++p) pixelWeights[p] = weights[best->indices[p]];
        RegionLine lines[2];
        bool changed = false;
        for (uint32_t r = 0; r < mode.regions; ++r) {
            if (!RefitRegion(target, masks[r], pixelWeights, &lines[r])) {
                // Keep this region's endpoints as they are.
                for (int c = 0; c < 3; ++c) {
                    const uint32_t bits = mode.endpointBits;
                    lines[r].a[c] = static_cast<float>(Unquantise(best->quantised[6 * r + c], bits, target.isSigned));
                    lines[r].b[c] = static_cast<float>(Unquantise(best->quantised[6 * r + 3 + c], bits, target.isSigned));
                }
            } else {
                changed = true;
            }
        }
        if (!changed) return;
        OrientLines(target, mode, best->partition, lines);
        Candidate refined;
        Evaluate(target, path, mode, best->partition, lines, &refined);
        if (refined.error >= best->error) return;
        *best = refined;
    }
}

// Tries each stored endpoint one step up and down, keeping what helps.
void Nudge(const BlockTarget& target, SimdPath path, Candidate* best)
{
    const Mode& mode = *best->mode;
    for (uint32_t f = 0; f < FieldCount(mode); ++f) {
        for (int step = -1; step <= 1; step += 2) {
            int32_t wanted[12];
            std::memcpy(wanted, best->quantised, sizeof wanted);
            wanted[f] += step;
            const int32_t top = target.isSigned ? (1 << (mode.endpointBits - 1)) - 1 : (1 << mode.endpointBits) - 1;
            const int32_t bottom = target.isSigned ? -top : 0;
            if (wanted[f] < bottom || wanted[f] > top) continue;
            Candidate trial;
            Score(target, path, mode, best->partition, wanted, &trial);
            if (trial.error < best->error) *best = trial;
        }
    }
}

// Partitions in order of the residual their two regions leave.
void RankPartitions(const BlockTarget& target, uint8_t* order)
{
    float score[kPartitionCount];
    PartitionResiduals(target, kPartitionCount, score);
    for (int p = 0; p < kPartitionCount; ++p) order[p] = static_cast<uint8_t>(p);
    for (int i = 1; i < kPartitionCount; ++i) {
        const uint8_t moving = order[i];
        int j = i;
        for (; j > 0 && score[order[j - 1]] > score[moving]; --j) order[j] = order[j - 1];
        order[j] = moving;
    }
}

// Keeps the `capacity` lowest-error candidates, lowest first.
struct Shortlist {
    static constexpr int kMax = 8;
    Candidate entries[kMax];
    int capacity;
    int size = 0;

    explicit Shortlist(int capacity) : capacity(capacity) {}

    void Offer(const Candidate& candidate)
    {
        int position = size < capacity ? size : capacity;
        while (position > 0 && entries[position - 1].error > candidate.error) --position;
        if (position >= capacity) return;
        const int last = size < capacity ? size : capacity - 1;
        for (int i = last; i > position; --i) entries[i] = entries[i - 1];
        entries[position] = candidate;
        if (size < capacity) ++size;
    }
};

void WriteBlock(const Candidate& chosen, bool isSigned, uint8_t* block)
{
    const Mode& mode = *chosen.mode;
    int32_t stored[12];
    int32_t actual[12];
    QuantisedToStored(mode, isSigned, chosen.quantised, stored, actual);
    std::memset(block, 0, 16);
    WriteEndpointFields(mode, stored, block);
    bptc::BlockBitWriter writer(block);
    const bool twoRegions = mode.regions == 2;
    writer.Seek(twoRegions ? kTwoRegionHeaderBits - 5 : kOneRegionHeaderBits);
    if (twoRegions) writer.Write(chosen.partition, 5);
    const uint32_t indexBits = twoRegions ? 3 : 4;
    for (uint32_t p = 0; p < 16; ++p) {
        const bool anchor = p == 0 || (twoRegions && p == bptc::kAnchor2[chosen.partition]);
        writer.Write(chosen.indices[p], anchor ? indexBits - 1 : indexBits);
    }
}

struct LevelSettings {
    int partitions;  // most promising partitions tried with every two-region mode
    int shortlist;   // candidates refined
    int rounds;      // refinement rounds per candidate
    bool nudge;
    // Modes measured per partition (and for one region), the finest whose
    // differences fit; 0: every mode, fitting or not.
    int modes;
    // Mean squared error per value (in steps of the half bit pattern) of the
    // best one-region candidate below which two regions are not tried; 0:
    // always tried. At 64 (eight steps, under 1 % of the value) the fast
    // level's mPSNR on eight sky maps stayed within 0.01 dB, and the
    // smoothest encoded up to 1.7 times faster.
    uint64_t oneRegionEnough;
};

LevelSettings SettingsOf(SearchLevel level)
{
    switch (level) {
    case SearchLevel::Fast: return {1, 1, 0, false, 1, 64};
    case SearchLevel::Best: return {kPartitionCount, 8, 4, true, 0, 0};
    default: return {2, 2, 2, false, 2, 0};
    }
}

}  // namespace

void EncodeBlock(const float* pixels, bool isSigned, SearchLevel level, SimdPath path, uint8_t* block)
{
    BlockTarget target;
    PrepareTarget(pixels, isSigned, &target);
    const LevelSettings settings = SettingsOf(level);
    Shortlist shortlist(settings.shortlist);

    // Tries the modes of one partition in their order, as many as the level
    // measures.
    auto tryModes = [&](const int* modes, int count, uint32_t partition, const RegionLine* fitted) {
        int measured = 0;
        for (int k = 0; k < count; ++k) {
            const Mode& mode = kModes[modes[k]];
            RegionLine lines[2] = {fitted[0], fitted[1]};
            OrientLines(target, mode, partition, lines);
            Candidate candidate;
            const bool last = k + 1 == count;
            if (!Evaluate(target, path, mode, partition, lines, &candidate, settings.modes != 0 && !last)) continue;
            shortlist.Offer(candidate);
            if (settings.modes != 0 && ++measured == settings.modes) return;
        }
    };

    const RegionLine whole[2] = {FitRegion(target, 0xFFFF), {}};
    tryModes(kOneRegionOrder, 4, 0, whole);

    // Two regions are left out where one already holds the block closely
    // enough (smooth blocks, most of a sky): their ranking is most of the
    // fast level's time.
    const bool oneIsEnough = shortlist.size > 0 && shortlist.entries[0].error < settings.oneRegionEnough * 48;
    const int partitions = oneIsEnough ? 0 : settings.partitions;
    uint8_t order[kPartitionCount];
    if (partitions > 0) RankPartitions(target, order);
    for (int i = 0; i < partitions; ++i) {
        const uint32_t partition = order[i];
        uint32_t masks[2];
        RegionMasks(kModes[0], partition, masks);
        const RegionLine fitted[2] = {FitRegion(target, masks[0]), FitRegion(target, masks[1])};
        tryModes(kTwoRegionOrder, 10, partition, fitted);
    }

    Candidate best = shortlist.entries[0];
    for (int i = 0; i < shortlist.size; ++i) {
        Candidate refined = shortlist.entries[i];
        Refine(target, path, settings.rounds, &refined);
        if (settings.nudge) Nudge(target, path, &refined);
        if (refined.error < best.error) best = refined;
    }
    WriteBlock(best, isSigned, block);
}

}  // namespace bc6h
}  // namespace texconv
