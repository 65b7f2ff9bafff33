// Snapping endpoints onto the 5:6:5 grid, reconstructing them as a decoder
// does, and refining them channel by channel for one palette size.
#pragma once

#include <cmath>
#include <cstdint>

#include "texconv/bc1to5/blockcomp/ColourBlockTypes.h"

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

// The same for g within 0..255 (and not a NaN), where the floor of the
// non-negative quotient is its truncation.
inline float ExpandClampedGridValue(float g, int32_t c)
{
    const double inverseLevels = 1.0 / GridLevels(c);
    double x = double(g) + double(int32_t(double(g) * inverseLevels));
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

inline bool AllExpandedChannelsIdentical(const ExpandedEndpoints& expanded)
{
    return ExpandedChannelIdentical(expanded, 0) && ExpandedChannelIdentical(expanded, 1) &&
           ExpandedChannelIdentical(expanded, 2);
}

// Bit-replicates grid values into the 0..255 values a decoder produces.
inline ExpandedEndpoints ExpandEndpoints565(const ColourEndpoints& grid)
{
    ExpandedEndpoints expanded;
    for (int32_t c = 0; c < kColourChannels; ++c) {
        expanded.value[2 * c] = ExpandGridValue(grid.value[2 * c], c);
        expanded.value[2 * c + 1] = ExpandGridValue(grid.value[2 * c + 1], c);
    }
    expanded.identical = AllExpandedChannelsIdentical(expanded);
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
// expansions. whole tells that every expansion is a whole number (always the
// case for a start on the grid); wholeValue then holds them as integers.
struct EndpointCandidates {
    float grid[3];
    float expanded[3];
    int32_t wholeValue[3];
    bool whole;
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
    candidates.whole = true;
    for (int32_t o = 0; o < 3; ++o) {
        candidates.grid[o] = ClampCandidate(start + step * float(kOffset[o]));
        candidates.expanded[o] = ExpandClampedGridValue(candidates.grid[o], c);
        // Expanded values lie within 0..255, so the conversion is defined.
        candidates.wholeValue[o] = int32_t(candidates.expanded[o]);
        candidates.whole = candidates.whole && float(candidates.wholeValue[o]) == candidates.expanded[o];
    }
    return candidates;
}

// BuildChannelPalette for whole endpoints in 0..255 and 3 or 4 entries: its
// sums are then exact small integers, and the floor of their quotient by 2 or
// 3 is the integer quotient.
inline ChannelPalette BuildWholeChannelPalette(int32_t x0, int32_t x1, int32_t paletteSize)
{
    ChannelPalette palette;
    palette.entry[0] = float(x0);
    if (paletteSize == 4) {
        palette.entry[1] = float((2 * x0 + x1 + 1) / 3);
        palette.entry[2] = float((x0 + 2 * x1 + 1) / 3);
        palette.entry[3] = float(x1);
    } else {
        palette.entry[1] = float((x0 + x1) / 2);
        palette.entry[2] = float(x1);
        palette.entry[3] = kUnusedPaletteEntry;
    }
    return palette;
}

// Palette of channel c for candidates o0 of the first endpoint and o1 of the second.
inline ChannelPalette BuildCandidatePalette(const EndpointCandidates& first, int32_t o0,
                                            const EndpointCandidates& second, int32_t o1,
                                            int32_t paletteSize)
{
    if (first.whole && second.whole && (paletteSize == 3 || paletteSize == 4)) {
        return BuildWholeChannelPalette(first.wholeValue[o0], second.wholeValue[o1], paletteSize);
    }
    return BuildChannelPalette(first.expanded[o0], second.expanded[o1], paletteSize);
}

// Takes candidate `kept` (first endpoint kept / 3, second kept % 3) as the
// new endpoints of channel c, in grid values and expanded.
inline void AdoptCandidate(const EndpointCandidates& first, const EndpointCandidates& second,
                           int32_t kept, int32_t c, ColourEndpoints& r, ExpandedEndpoints& expanded)
{
    r.value[2 * c] = first.grid[kept / 3];
    r.value[2 * c + 1] = second.grid[kept % 3];
    expanded.value[2 * c] = first.expanded[kept / 3];
    expanded.value[2 * c + 1] = second.expanded[kept % 3];
    expanded.identical = AllExpandedChannelsIdentical(expanded);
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

namespace avx2 {
// The same search compiled for AVX2: the same bits.
RefinedEndpoints RefineEndpoints565SSE2(const ColourEndpoints& start,
                                        const DistinctColours& colours, int32_t paletteSize);
}  // namespace avx2

}  // namespace texconv
