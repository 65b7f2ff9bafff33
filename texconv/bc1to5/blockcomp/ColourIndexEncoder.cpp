/*
 * Picks the nearest palette entry for each of 16 pixels and packs the choices as 2-bit indices
 * into the block. Both public encoders copy their pixels to floats and pass them to EncodePixels,
 * which settles the order of the two stored colours before it builds a palette from them. That
 * order comes first because it selects the BC1 mode and decides which end of the line each index
 * refers to.
 */
#include "texconv/bc1to5/blockcomp/ColourIndexEncoder.h"

#include "texconv/bc1to5/blockcomp/ColourEndpoints565.h"

namespace texconv {

namespace {

constexpr float kNoDistance = 99999997952.0f;  // the float nearest 1e11

// BC1 index of each palette entry in line order.
constexpr uint8_t kFourColourIndex[4] = {0, 2, 3, 1};
// Entry 1 is the midpoint (index 2) and entry 2 the far end (index 1). The last element is
// padding, since entry stays below 3 for this palette size.
constexpr uint8_t kThreeColourIndex[4] = {0, 2, 1, 0};

double Square(double v) { return v * v; }

uint16_t ReadColour(const uint8_t* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }

void WriteColour(uint8_t* bytes, uint16_t colour)
{
    bytes[0] = uint8_t(colour);
    bytes[1] = uint8_t(colour >> 8);
}

// Puts the colours in the order of paletteSize and returns them as grid endpoints.
ColourEndpoints OrderAndUnpackColours(uint8_t* block, int32_t paletteSize)
{
    uint16_t colour0 = ReadColour(block);
    uint16_t colour1 = ReadColour(block + 2);
    // Equal colours are left alone. For size 4 a decoder then reads the block in three-colour
    // mode, but identical endpoints give index 0 everywhere, which means colour 0 in both modes.
    if ((paletteSize == 4 && colour0 < colour1) || (paletteSize == 3 && colour0 > colour1)) {
        const uint16_t swapped = colour0;
        colour0 = colour1;
        colour1 = swapped;
        WriteColour(block, colour0);
        WriteColour(block + 2, colour1);
    }
    const uint16_t colours[2] = {colour0, colour1};
    ColourEndpoints grid;
    for (int32_t e = 0; e < 2; ++e) {
        // Channel 0 lies in the low five bits. The shifts leave each field as a grid value, not an
        // expanded one: 0x07E0 gives 0, 252, 0.
        grid.value[0 + e] = float((colours[e] & 0x1F) << 3);
        grid.value[2 + e] = float((colours[e] >> 3) & 0xFC);
        grid.value[4 + e] = float((colours[e] >> 8) & 0xF8);
    }
    return grid;
}

float EncodePixels(const float (*pixels)[4], uint8_t* block, int32_t paletteSize)
{
    const ColourEndpoints grid = OrderAndUnpackColours(block, paletteSize);
    uint8_t indices[16];
    const float error = ComputeColourIndices(grid, pixels, 16, paletteSize, indices);
    uint32_t word = 0;
    for (int32_t i = 0; i < 16; ++i) {
        // Pixel 0 takes the lowest two bits and pixel 5 takes bits 10 and 11. Storing the word low
        // byte first puts pixels 0..3 in byte 4 on any host.
        word |= uint32_t(indices[i]) << (2 * i);
    }
    for (int32_t i = 0; i < 4; ++i) {
        block[4 + i] = uint8_t(word >> (8 * i));
    }
    return error;
}

}  // namespace

float AssignPaletteIndices(const float (*pixels)[4], const ChannelPalette palettes[3],
                           int32_t count, int32_t paletteSize, bool identical,
                           uint8_t* indices)
{
    const int32_t used = identical ? 1 : paletteSize;
    const uint8_t* indexOfEntry = paletteSize == 4 ? kFourColourIndex : kThreeColourIndex;
    double paletteEntry[3][4];
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t j = 0; j < 4; ++j) {
            paletteEntry[c][j] = palettes[c].entry[j];
        }
    }
    double error = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double pixel[3] = {pixels[i][0], pixels[i][1], pixels[i][2]};
        float nearest = kNoDistance;
        int32_t entry = 0;
        for (int32_t j = 0; j < used; ++j) {
            const double d = Square(paletteEntry[0][j] - pixel[0]) +
                             Square(paletteEntry[1][j] - pixel[1]) +
                             Square(paletteEntry[2][j] - pixel[2]);
            // On a tie the lower entry wins. If no distance passes the test, as with a NaN pixel,
            // entry stays 0 and kNoDistance goes into the error.
            if (d < nearest) {
                nearest = float(d);
                entry = j;
            }
        }
        indices[i] = indexOfEntry[entry];
        error += nearest;
    }
    return float(error);
}

float ComputeColourIndices(const ColourEndpoints& grid, const float (*pixels)[4], int32_t count,
                           int32_t paletteSize, uint8_t* indices)
{
    // Distances are taken to the expanded values, the ones a decoder shows, so the error covers
    // the loss from the 5:6:5 grid as well.
    const ExpandedEndpoints expanded = ExpandEndpoints565(grid);
    ChannelPalette palettes[3];
    BuildChannelPalettes(expanded, paletteSize, palettes);
    return AssignPaletteIndices(pixels, palettes, count, paletteSize, expanded.identical,
                                indices);
}

float EncodeColourIndices8(const uint8_t* pixels, uint8_t* block, int32_t paletteSize)
{
    float values[16][4];
    for (int32_t i = 0; i < 16; ++i) {
        for (int32_t c = 0; c < 4; ++c) {
            values[i][c] = float(pixels[4 * i + c]);
        }
    }
    return EncodePixels(values, block, paletteSize);
}

float EncodeColourIndices32F(const float* pixels, uint8_t* block, int32_t paletteSize)
{
    float values[16][4];
    for (int32_t i = 0; i < 16; ++i) {
        for (int32_t c = 0; c < 4; ++c) {
            values[i][c] = pixels[4 * i + c];
        }
    }
    return EncodePixels(values, block, paletteSize);
}

}  // namespace texconv
