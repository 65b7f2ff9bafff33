// The BC6H encoder's index search gives the same blocks on the scalar, SSE2
// and AVX2 paths, at every level and for both kinds, on blocks of values
// spread over many stops, with zeros, negatives and specials among them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "texconv/BlockCodec.h"
#include "texconv/bc6h/Bc6hEncoder.h"

namespace {

using texconv::SimdPath;
using texconv::bc6h::SearchLevel;

TEST(Bc6hSearchPaths, EveryPathGivesTheSameBlocks)
{
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> stops(-14.0f, 15.0f);
    const float specials[] = {0.0f, -0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 70000.0f};
    std::vector<SimdPath> paths = {SimdPath::kSse2};
    if (texconv::IsAvx2Available()) paths.push_back(SimdPath::kAvx2);
    for (int trial = 0; trial < 60; ++trial) {
        alignas(16) float pixels[64];
        const float base = stops(rng);
        for (int i = 0; i < 64; ++i) {
            // Mostly smooth blocks around one level, some spread wide.
            const float spread = trial % 3 == 0 ? stops(rng) : base + 0.3f * stops(rng) / 15.0f;
            pixels[i] = (i % 4 == 3) ? 1.0f : std::exp2(spread) * ((trial % 5 == 0 && i % 7 == 0) ? -1.0f : 1.0f);
            if (trial % 4 == 1 && i % 11 == 0) pixels[i] = specials[(i + trial) % 6];
        }
        for (bool isSigned : {false, true}) {
            for (SearchLevel level : {SearchLevel::Fast, SearchLevel::Normal, SearchLevel::Best}) {
                if (level == SearchLevel::Best && trial % 6 != 0) continue;  // the slow level on a tenth
                uint8_t scalar[16];
                texconv::bc6h::EncodeBlock(pixels, isSigned, level, SimdPath::kScalar, scalar);
                for (SimdPath path : paths) {
                    uint8_t simd[16];
                    texconv::bc6h::EncodeBlock(pixels, isSigned, level, path, simd);
                    ASSERT_EQ(std::memcmp(scalar, simd, 16), 0)
                        << "trial " << trial << ", signed " << isSigned << ", level " << int(level);
                }
            }
        }
    }
}

}  // namespace
