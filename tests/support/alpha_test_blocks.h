// Helpers for the alpha compressor tests: an independent decoder of
// interpolated alpha blocks and generators of typical blocks.
#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace alphatest {

using Block = std::array<uint8_t, 8>;
using Bytes = std::array<uint8_t, 16>;

// Decodes with the integer rule of the format.
std::array<int, 8> DecodePalette(const Block& block);
Bytes DecodeBlock(const Block& block);
int IndexOf(const Block& block, int pixel);
bool IsSixValue(const Block& block);

// Distance between neighbouring interpolated entries of the block's palette.
double PaletteSpacing(const Block& block);

enum class BlockKind { Smooth, Noisy, TwoLevel, NearEnds };
const char* BlockKindName(BlockKind kind);
Bytes MakeBlock(BlockKind kind, std::mt19937& rng);

// Sum of squared differences between decoded and original bytes.
double SquaredError(const Block& block, const Bytes& original);

}  // namespace alphatest
