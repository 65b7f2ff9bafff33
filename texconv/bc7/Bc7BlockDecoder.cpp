#include "texconv/bc7/Bc7BlockDecoder.h"

#include <cstring>

#include "texconv/bc7/Bc7BlockLayout.h"
#include "texconv/bc7/Bc7Modes.h"
#include "texconv/bc7/Bc7Values.h"

namespace texconv {
namespace bc7 {

void ReconstructBlock(const Block& block, uint8_t* rgba)
{
    if (block.mode < 0 || block.mode > 7) {
        std::memset(rgba, 0, 64);
        return;
    }
    const ModeInfo& mode = kModes[block.mode];
    const bool hasPBit = HasPBits(mode);
    int ends[3][2][4];
    for (int s = 0; s < mode.subsets; ++s) {
        for (int e = 0; e < 2; ++e) {
            const int pBit = block.pBits[s][e];
            for (int c = 0; c < 3; ++c) {
                ends[s][e][c] = Unquantise(block.endpoints[s][e][c], pBit, mode.colourBits, hasPBit);
            }
            ends[s][e][3] = mode.alphaBits == 0
                                ? 255
                                : Unquantise(block.endpoints[s][e][3], pBit, mode.alphaBits, hasPBit);
        }
    }
    // Mode 4 with the selection bit set gives colour the secondary indices.
    const bool swapIndices = mode.secondaryIndexBits != 0 && block.indexSelection != 0;
    const int colourBits = swapIndices ? mode.secondaryIndexBits : mode.indexBits;
    const int alphaBits = mode.secondaryIndexBits == 0 ? mode.indexBits
                          : swapIndices                ? mode.indexBits
                                                       : mode.secondaryIndexBits;
    const uint8_t* colourIndices = swapIndices ? block.secondaryIndices : block.indices;
    const uint8_t* alphaIndices =
        mode.secondaryIndexBits == 0 ? block.indices : (swapIndices ? block.indices : block.secondaryIndices);
    const uint8_t* colourWeights = WeightsOf(colourBits);
    const uint8_t* alphaWeights = WeightsOf(alphaBits);
    for (int i = 0; i < 16; ++i) {
        const int s = SubsetOf(mode.subsets, block.partition, i);
        const int cw = colourWeights[colourIndices[i]];
        const int aw = alphaWeights[alphaIndices[i]];
        uint8_t* out = rgba + 4 * i;
        for (int c = 0; c < 3; ++c) out[c] = uint8_t(Interpolate(ends[s][0][c], ends[s][1][c], cw));
        out[3] = uint8_t(Interpolate(ends[s][0][3], ends[s][1][3], aw));
        if (block.rotation != 0) {
            const uint8_t swapped = out[block.rotation - 1];
            out[block.rotation - 1] = out[3];
            out[3] = swapped;
        }
    }
}

void DecodeBlock(const uint8_t* bytes, uint8_t* rgba)
{
    Block block;
    UnpackBlock(bytes, block);
    ReconstructBlock(block, rgba);
}

}  // namespace bc7
}  // namespace texconv
