#include "texconv/bc1to5/blockcomp/SingleColourFit.h"

#include <cstdlib>

namespace texconv {
namespace {

struct LevelPair {
    uint8_t first;
    uint8_t second;
};

// For every byte value, the level pair (first, second) whose interpolated
// entry is nearest, the smallest gap between the levels first among equals.
struct PairTable {
    LevelPair pair[256];
};

PairTable MakePairTable(int32_t bits, bool fourColour)
{
    const int32_t levels = 1 << bits;
    PairTable table{};
    for (int32_t v = 0; v < 256; ++v) {
        int32_t bestError = 1 << 30;
        for (int32_t a = 0; a < levels; ++a) {
            for (int32_t b = 0; b < levels; ++b) {
                const int32_t x = bits == 5 ? Expand5(a) : Expand6(a);
                const int32_t y = bits == 5 ? Expand5(b) : Expand6(b);
                const int32_t entry = fourColour ? (2 * x + y + 1) / 3 : (x + y) / 2;
                const int32_t error = std::abs(entry - v) * 1024 + std::abs(a - b);
                if (error < bestError) {
                    bestError = error;
                    table.pair[v] = {uint8_t(a), uint8_t(b)};
                }
            }
        }
    }
    return table;
}

// Built once, on first use, and only read after that.
const PairTable& Table(int32_t bits, bool fourColour)
{
    static const PairTable five4 = MakePairTable(5, true);
    static const PairTable six4 = MakePairTable(6, true);
    static const PairTable five3 = MakePairTable(5, false);
    static const PairTable six3 = MakePairTable(6, false);
    if (fourColour) return bits == 5 ? five4 : six4;
    return bits == 5 ? five3 : six3;
}

}  // namespace

ColourCandidate SingleColourFit::Fit(int32_t red, int32_t green, int32_t blue, bool fourColour)
{
    const LevelPair r = Table(5, fourColour).pair[red & 255];
    const LevelPair g = Table(6, fourColour).pair[green & 255];
    const LevelPair b = Table(5, fourColour).pair[blue & 255];
    const Colour565 first{r.first, g.first, b.first};
    const Colour565 second{r.second, g.second, b.second};
    // Stored the other way round, the entry a third of the way from the
    // second colour is the same one; the order only picks the palette size.
    return OrderForPalette(first, second, fourColour);
}

}  // namespace texconv
