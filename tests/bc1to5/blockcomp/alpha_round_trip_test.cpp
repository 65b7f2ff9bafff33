// Compress and decode typical blocks and compare with the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <random>

#include "tests/support/alpha_test_blocks.h"
#include "texconv/bc1to5/blockcomp/AlphaBlockCompressor.h"

namespace {

using alphatest::Block;
using alphatest::BlockKind;
using alphatest::Bytes;

class AlphaRoundTrip : public ::testing::TestWithParam<BlockKind> {};

TEST_P(AlphaRoundTrip, DecodedValuesStayWithinPaletteSpacing)
{
    // A fixed seed per kind makes a failing block reproducible.
    std::mt19937 rng(1234 + static_cast<int>(GetParam()));
    for (int n = 0; n < 400; ++n) {
        const Bytes values = alphatest::MakeBlock(GetParam(), rng);
        for (bool sse2 : {false, true}) {
            Block block{};
            texconv::CompressInterpAlphaU8(values.data(), block.data(), sse2);
            const Bytes decoded = alphatest::DecodeBlock(block);
            const bool six = alphatest::IsSixValue(block);
            // A value may fall outside the endpoints by up to the endpoint
            // rounding, hence the extra unit.
            const double tolerance = alphatest::PaletteSpacing(block) + 1.0;
            for (int i = 0; i < 16; ++i) {
                // Six-value mode has dedicated entries for 0 and 255, so these inputs must come
                // back exactly. Eight-value mode has no such entries, and there the ends get the
                // same tolerance as other values.
                if (six && (values[i] == 0 || values[i] == 255)) {
                    EXPECT_EQ(decoded[i], values[i]) << "pixel " << i << " sse2=" << sse2;
                } else {
                    // With a spacing of 20 a value may be off by up to 21. The cast in the message
                    // prints the value as a number, since a uint8_t would be streamed as a
                    // character.
                    EXPECT_LE(std::abs(decoded[i] - values[i]), tolerance)
                        << "pixel " << i << " value " << int(values[i]) << " sse2=" << sse2;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AlphaRoundTrip,
                         ::testing::Values(BlockKind::Smooth, BlockKind::Noisy,
                                           BlockKind::TwoLevel, BlockKind::NearEnds),
                         [](const auto& info) {
                             std::string name = alphatest::BlockKindName(info.param);
                             // Hyphens are not valid in GoogleTest parameter names.
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// Two levels fit into the two endpoints, so no pixel depends on an interpolated entry and the
// round trip has to be lossless.
TEST(AlphaRoundTripExact, TwoLevelBlocksDecodeExactly)
{
    std::mt19937 rng(99);
    for (int n = 0; n < 200; ++n) {
        const Bytes values = alphatest::MakeBlock(BlockKind::TwoLevel, rng);
        Block block{};
        // Even n uses the SSE2 routine and odd n the scalar one, 100 blocks each.
        texconv::CompressInterpAlphaU8(values.data(), block.data(), n % 2 == 0);
        EXPECT_EQ(alphatest::DecodeBlock(block), values);
    }
}

}  // namespace
