// Snapping endpoints onto the 5:6:5 grid, reconstructing them as a decoder
// does, and refining them channel by channel for one palette size.
#pragma once

#include <cmath>
#include <cstdint>

#include "texconv/blockcomp/ColourBlockTypes.h"

namespace texconv {

// Levels of channel c (32, 64, 32) and its grid step in 0..255 units (8, 4, 8).
inline int32_t GridLevels(int32_t c) { return c == 1 ? 64 : 32; }
inline int32_t GridStep(int32_t c) { return c == 1 ? 4 : 8; }

// Rounds each value onto the grid of its channel (a 5-bit value k as 8k, a
// 6-bit value k as 4k), limited to lower..upper before the rounding.
ColourEndpoints QuantiseEndpoints565(const ColourEndpoints& endpoints, int32_t lower,
                                     int32_t upper);

// Bit-replicates grid value g of channel c into the 0..255 value a decoder
// produces.
inline float ExpandGridValue(float g, int32_t c)
{
    const double inverseLevels = 1.0 / GridLevels(c);
    double x = double(g) + std::floor(double(g) * inverseLevels);
    if (!(x > 0.0)) {
        x = 0.0;
    } else if (!(x < 255.0)) {
        x = 255.0;
    }
    return float(x);
}

inline bool ExpandedChannelIdentical(const ExpandedEndpoints& expanded, int32_t c)
{
    return expanded.value[2 * c] == expanded.value[2 * c + 1];
}

// Bit-replicates grid values into the 0..255 values a decoder produces.
inline ExpandedEndpoints ExpandEndpoints565(const ColourEndpoints& grid)
{
    ExpandedEndpoints expanded;
    for (int32_t c = 0; c < kColourChannels; ++c) {
        expanded.value[2 * c] = ExpandGridValue(grid.value[2 * c], c);
        expanded.value[2 * c + 1] = ExpandGridValue(grid.value[2 * c + 1], c);
    }
    expanded.identical = ExpandedChannelIdentical(expanded, 0) &&
                         ExpandedChannelIdentical(expanded, 1) &&
                         ExpandedChannelIdentical(expanded, 2);
    return expanded;
}

// Palette of one channel for paletteSize 3 or 4, interpolated entries rounded down.
inline ChannelPalette BuildChannelPalette(float x0, float x1, int32_t paletteSize)
{
    ChannelPalette palette;
    for (float& entry : palette.entry) {
        entry = kUnusedPaletteEntry;
    }
    const int32_t n = paletteSize;
    palette.entry[0] = x0;
    palette.entry[n - 1] = x1;
    for (int32_t i = 1; i <= n - 2; ++i) {
        const double sum = double(n - 1 - i) * x0 + double(i) * x1 + double(n - 3);
        palette.entry[i] = float(std::floor(sum / double(n - 1)));
    }
    return palette;
}

// The three channel palettes of expanded endpoints.
inline void BuildChannelPalettes(const ExpandedEndpoints& expanded, int32_t paletteSize,
                                 ChannelPalette palettes[3])
{
    for (int32_t c = 0; c < kColourChannels; ++c) {
        palettes[c] =
            BuildChannelPalette(expanded.value[2 * c], expanded.value[2 * c + 1], paletteSize);
    }
}

// The three values the refinement tries for one endpoint of channel c: the
// start, one grid step down and one up, each limited to 0..255, with their
// expansions.
struct EndpointCandidates {
    float grid[3];
    float expanded[3];
};

inline float ClampCandidate(float v)
{
    if (!(v > 0.0f)) {
        return 0.0f;
    }
    if (!(v < 255.0f)) {
        return 255.0f;
    }
    return v;
}

inline EndpointCandidates MakeEndpointCandidates(float start, int32_t c)
{
    static constexpr int32_t kOffset[3] = {0, -1, +1};
    const float step = float(GridStep(c));
    EndpointCandidates candidates;
    for (int32_t o = 0; o < 3; ++o) {
        candidates.grid[o] = ClampCandidate(start + step * float(kOffset[o]));
        candidates.expanded[o] = ExpandGridValue(candidates.grid[o], c);
    }
    return candidates;
}

// Weighted squared error of the distinct colours against their nearest entry.
float PaletteError(const DistinctColours& colours, const ChannelPalette palettes[3],
                   int32_t paletteSize, bool identical);

// Neighbourhood search around start, one channel at a time (2, 1, 0), one
// grid step either way for each endpoint.
RefinedEndpoints RefineEndpoints565(const ColourEndpoints& start, const DistinctColours& colours,
                                    int32_t paletteSize);

// The same search with four colours per vector.
RefinedEndpoints RefineEndpoints565SSE2(const ColourEndpoints& start,
                                        const DistinctColours& colours, int32_t paletteSize);

}  // namespace texconv
