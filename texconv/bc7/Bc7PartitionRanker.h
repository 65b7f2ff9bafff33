// Which partitions of a block deserve a full fit. Every partition is scored
// by how far its subsets' pixels lie from their means (cheap), then the most
// promising by how far they lie from the best line through each subset and
// how finely the mode's indices divide that line.
// One ranker serves every mode of a block that uses the same weights.
#pragma once

#include <cstdint>

#include "texconv/bc7/Bc7PartitionMasks.h"

namespace texconv {
namespace bc7 {

class PartitionRanker {
public:
    // pixels: 16 x 4 values 0..255 (red, green, blue, alpha); weights: 4,
    // with alpha's 0 to leave it out. Both must outlive the ranker.
    PartitionRanker(const PartitionMasks& masks, const float* pixels, const float* weights);

    // Writes the `keep` best of partitions 0..count-1 of `subsets` subsets
    // (2 or 3) for indices of `levels` steps, best first (ties: lower number
    // first); returns how many. The line fit ranks the 2 keep + spare
    // (at least keep) of least spread.
    int Rank(int subsets, int count, int keep, int levels, int spare, uint8_t* best);

    // Sums of a set of pixels: count, the four channels and their ten products.
    struct Moments {
        float n;
        float sum[4];
        float product[10];
        void Add(const Moments& other, float sign);
    };

private:
    void ScoreSpreads(int subsets);
    void PartsOf(int subsets, int partition, Moments* parts) const;

    const PartitionMasks& masks_;
    Moments single_[16];
    Moments total_;
    float rows_[16][8];  // per pixel: the four weighted channels and their squares
    float totals_[8];
    float spreads_[2][64];  // per subset count (2, 3), once computed
    bool scored_[2] = {false, false};
};

}  // namespace bc7
}  // namespace texconv
