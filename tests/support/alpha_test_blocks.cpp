#include "tests/support/alpha_test_blocks.h"

#include <algorithm>
#include <cstdlib>

namespace alphatest {

std::array<int, 8> DecodePalette(const Block& block)
{
    const int a0 = block[0];
    const int a1 = block[1];
    std::array<int, 8> palette{a0, a1, 0, 0, 0, 0, 0, 0};
    if (a0 > a1) {
        for (int j = 1; j <= 6; ++j) {
            palette[j + 1] = ((7 - j) * a0 + j * a1 + 3) / 7;
        }
    } else {
        for (int j = 1; j <= 4; ++j) {
            palette[j + 1] = ((5 - j) * a0 + j * a1 + 2) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    return palette;
}

int IndexOf(const Block& block, int pixel)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        bits |= static_cast<uint64_t>(block[i]) << (8 * i);
    }
    return static_cast<int>((bits >> (16 + 3 * pixel)) & 7);
}

Bytes DecodeBlock(const Block& block)
{
    const std::array<int, 8> palette = DecodePalette(block);
    Bytes out{};
    for (int i = 0; i < 16; ++i) {
        out[i] = static_cast<uint8_t>(palette[IndexOf(block, i)]);
    }
    return out;
}

bool IsSixValue(const Block& block)
{
    return block[0] <= block[1];
}

double PaletteSpacing(const Block& block)
{
    return std::abs(block[0] - block[1]) / (IsSixValue(block) ? 5.0 : 7.0);
}

const char* BlockKindName(BlockKind kind)
{
    switch (kind) {
    case BlockKind::Smooth: return "smooth";
    case BlockKind::Noisy: return "noisy";
    case BlockKind::TwoLevel: return "two-level";
    case BlockKind::NearEnds: return "near-ends";
    }
    return "?";
}

Bytes MakeBlock(BlockKind kind, std::mt19937& rng)
{
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes v{};
    switch (kind) {
    case BlockKind::Smooth: {
        // A linear gradient across the block.
        const int base = byte(rng);
        const int dx = std::uniform_int_distribution<int>(-12, 12)(rng);
        const int dy = std::uniform_int_distribution<int>(-12, 12)(rng);
        for (int i = 0; i < 16; ++i) {
            v[i] = static_cast<uint8_t>(std::clamp(base + dx * (i % 4) + dy * (i / 4), 0, 255));
        }
        break;
    }
    case BlockKind::Noisy:
        for (auto& x : v) {
            x = static_cast<uint8_t>(byte(rng));
        }
        break;
    case BlockKind::TwoLevel: {
        const int low = byte(rng);
        const int high = byte(rng);
        for (auto& x : v) {
            x = static_cast<uint8_t>((rng() & 1) ? low : high);
        }
        break;
    }
    case BlockKind::NearEnds: {
        // Mostly 0 and 255 with a few values in between, as in cut-out masks.
        const int mid = byte(rng);
        for (auto& x : v) {
            const int r = static_cast<int>(rng() % 8);
            x = static_cast<uint8_t>(r < 3 ? 0 : r < 6 ? 255 : std::clamp(mid + static_cast<int>(rng() % 21) - 10, 0, 255));
        }
        break;
    }
    }
    return v;
}

double SquaredError(const Block& block, const Bytes& original)
{
    const Bytes decoded = DecodeBlock(block);
    double sum = 0.0;
    for (int i = 0; i < 16; ++i) {
        const double d = decoded[i] - original[i];
        sum += d * d;
    }
    return sum;
}

}  // namespace alphatest
