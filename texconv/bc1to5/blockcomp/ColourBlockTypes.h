// Records shared by the stages of the colour block compressor.
#pragma once

#include <cstdint>

namespace texconv {

// Channel 0 is the 5-bit blue field of a 5:6:5 colour, channel 1 the 6-bit
// green field and channel 2 the 5-bit red field.
constexpr int kColourChannels = 3;

// Two endpoint colours, channel-major: value[2 * c + e] is channel c of
// endpoint e, in 0..255 units.
struct ColourEndpoints {
    float value[6];
};

// The distinct colours of one block, in the order of the sorted pixel words.
// colour[k] holds channels 0..2 in 0..255 units (the fourth float is unused);
// weight[k] is the number of pixels carrying that exact pixel value.
struct DistinctColours {
    alignas(16) float colour[16][4];
    alignas(16) float weight[16];
    int32_t count;
};

// Endpoints as a decoder reconstructs them: bit-replicated grid values.
struct ExpandedEndpoints {
    float value[6];
    bool identical;  // both endpoints expand to the same colour
};

// Reconstructed values of one channel, in line order; unused entries hold
// kUnusedPaletteEntry.
struct ChannelPalette {
    alignas(16) float entry[4];
};

constexpr float kUnusedPaletteEntry = 1000000.0f;

struct RefinedEndpoints {
    ColourEndpoints endpoints;
    float error;
};

}  // namespace texconv
