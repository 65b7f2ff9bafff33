// Snapping endpoints onto the 5:6:5 grid, reconstructing them as a decoder
// does, and refining them channel by channel for one palette size.
#pragma once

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

// Bit-replicates grid values into the 0..255 values a decoder produces.
ExpandedEndpoints ExpandEndpoints565(const ColourEndpoints& grid);

// Palette of one channel for paletteSize 3 or 4, interpolated entries rounded down.
ChannelPalette BuildChannelPalette(float x0, float x1, int32_t paletteSize);

// The three channel palettes of expanded endpoints.
void BuildChannelPalettes(const ExpandedEndpoints& expanded, int32_t paletteSize,
                          ChannelPalette palettes[3]);

// Weighted squared error of the distinct colours against their nearest entry.
float PaletteError(const DistinctColours& colours, const ChannelPalette palettes[3],
                   int32_t paletteSize, bool identical);

// Neighbourhood search around start, one channel at a time (2, 1, 0), one
// grid step either way for each endpoint.
RefinedEndpoints RefineEndpoints565(const ColourEndpoints& start, const DistinctColours& colours,
                                    int32_t paletteSize);

// The same search with four palette entries per vector and four colours per pass.
RefinedEndpoints RefineEndpoints565SSE2(const ColourEndpoints& start,
                                        const DistinctColours& colours, int32_t paletteSize);

}  // namespace texconv
