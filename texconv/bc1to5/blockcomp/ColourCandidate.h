// One BC1 colour block as the fast and best colour fits try it: two 5:6:5
// colours in stored order (colour0 > colour1 selects the four-colour
// palette), measured exactly as the decoder reconstructs them.
#pragma once

#include <cstdint>

#include "texconv/bc1to5/blockcomp/ColourBlockPixels.h"

namespace texconv {

struct ColourCandidate {
    uint16_t colour0;
    uint16_t colour1;

    bool FourColour() const { return colour0 > colour1; }
};

// Grid levels of one endpoint: red and blue 0..31, green 0..63.
struct Colour565 {
    int32_t red;
    int32_t green;
    int32_t blue;

    uint16_t Packed() const { return uint16_t((red << 11) | (green << 5) | blue); }
    static Colour565 Unpack(uint16_t packed)
    {
        return {(packed >> 11) & 31, (packed >> 5) & 63, packed & 31};
    }
    // The grid levels nearest to a colour in 0..255 units.
    static Colour565 Nearest(float red, float green, float blue);
};

// The candidate of two endpoints for a palette of four colours or of three
// (the order of the stored colours chooses it).
ColourCandidate OrderForPalette(Colour565 a, Colour565 b, bool fourColour);

// The decoder's palette of a candidate, in 0..255 units; entry 3 of a
// three-colour palette is the transparent one.
struct ColourPalette {
    alignas(16) float red[4];
    alignas(16) float green[4];
    alignas(16) float blue[4];
    int32_t opaqueEntries;  // 4, or 3 in three-colour mode
};

ColourPalette MakeColourPalette(ColourCandidate candidate);

// Value a decoder gives for a 5-bit or 6-bit grid level (bit replication).
inline int32_t Expand5(int32_t level) { return (level << 3) | (level >> 2); }
inline int32_t Expand6(int32_t level) { return (level << 2) | (level >> 4); }

// A candidate measured: the squared error of the block's opaque pixels
// against their nearest opaque palette entry, and the 32-bit index word
// (each opaque pixel its nearest entry, the lowest index among equals; each
// transparent pixel index 3). A four-colour candidate cannot show
// transparent pixels, so for a block with any its error is kNoCandidate.
struct CandidateFit {
    float error;
    uint32_t indices;
};

CandidateFit EvaluateCandidate(const ColourBlockPixels& pixels, ColourCandidate candidate);

// The error alone, as EvaluateCandidate gives it.
float CandidateError(const ColourBlockPixels& pixels, ColourCandidate candidate);

constexpr float kNoCandidate = 3.0e38f;

struct ScoredCandidate {
    ColourCandidate candidate;
    CandidateFit fit;
};

inline ScoredCandidate ScoreCandidate(const ColourBlockPixels& pixels, ColourCandidate candidate)
{
    return {candidate, EvaluateCandidate(pixels, candidate)};
}

// Writes the candidate and its index word as the 8 bytes of a BC1 block.
void WriteColourBlock(ColourCandidate candidate, uint32_t indices, uint8_t* block);

}  // namespace texconv
