// Per-block channel weights derived from a codec's red, green and blue
// weights and, when adaptive weighting is on, from the block's mean colour.
#pragma once

#include <cstdint>

namespace texconv {

// Mean red, green and blue of a 4x4 area: 8-bit pixels in byte order (blue,
// green, red, alpha) or float pixels in wide order (red, green, blue, alpha).
void MeanColourU8(const uint8_t* pixels, float mean[3]);
void MeanColourF32(const float* pixels, float mean[3]);

// Without adaptive weighting the result is a copy of channelWeights. With it,
// the weights are normalised to sum 1, each is scaled by (1 + 3f) / 4 where f
// is its channel's mean over the largest mean (1 when that is not positive),
// and the three are normalised again. A zero sum skips its normalisation.
void ComputeBlockWeights(const float channelWeights[3], bool adaptive, const float mean[3],
                         float weights[3]);

}  // namespace texconv
