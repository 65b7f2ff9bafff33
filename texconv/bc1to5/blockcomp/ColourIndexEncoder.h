// Choosing the palette index of every pixel and writing the index half of a
// BC1 colour block.
#pragma once

#include <cstdint>

#include "texconv/bc1to5/blockcomp/ColourBlockTypes.h"

namespace texconv {

// pixels[i] holds channels 0..2 of pixel i (the fourth float is unused).
// Writes one BC1 index per pixel and returns the summed squared distances.
float AssignPaletteIndices(const float (*pixels)[4], const ChannelPalette palettes[3],
                           int32_t count, int32_t paletteSize, bool identical,
                           uint8_t* indices);

// Expands grid endpoints, builds their palettes and assigns the indices.
float ComputeColourIndices(const ColourEndpoints& grid, const float (*pixels)[4], int32_t count,
                           int32_t paletteSize, uint8_t* indices);

// block bytes 0..3 hold the two packed colours. Orders them for paletteSize
// (colour 0 > colour 1 for 4, colour 0 <= colour 1 for 3), writes the index
// word into bytes 4..7 and returns the block's summed squared error.
// pixels: 16 pixels of 4 bytes, channel 0, 1, 2, alpha.
float EncodeColourIndices8(const uint8_t* pixels, uint8_t* block, int32_t paletteSize);

// pixels: 16 pixels of 4 floats already in channel order and 0..255 units.
float EncodeColourIndices32F(const float* pixels, uint8_t* block, int32_t paletteSize);

}  // namespace texconv
