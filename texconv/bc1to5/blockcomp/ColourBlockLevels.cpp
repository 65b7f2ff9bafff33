#include "texconv/bc1to5/blockcomp/ColourBlockLevels.h"

#include "texconv/bc1to5/blockcomp/BestColourFit.h"
#include "texconv/bc1to5/blockcomp/ColourBlockCompressor.h"
#include "texconv/bc1to5/blockcomp/ColourCandidate.h"
#include "texconv/bc1to5/blockcomp/FastColourFit.h"

namespace texconv {
namespace {

ColourCandidate ReadCandidate(const uint8_t* block)
{
    return {uint16_t(block[0] | block[1] << 8), uint16_t(block[2] | block[3] << 8)};
}

// normal writes the normal encoder's block for the same pixels into its
// argument; it runs only where a level needs it.
template <class Normal>
void CompressAtLevel(const ColourBlockPixels& pixels, uint8_t* block,
                     const ColourBlockSettings& settings, Normal normal)
{
    const bool opaque = pixels.transparentCount == 0;
    ScoredCandidate chosen;
    switch (settings.level) {
    case CompressionLevel::kFast:
        chosen = FastColourFit::Fit(pixels, opaque);
        break;
    case CompressionLevel::kBest: {
        uint8_t normalBlock[8];
        normal(normalBlock);
        chosen = BestColourFit::Fit(pixels, ReadCandidate(normalBlock), settings.allowThreeColour);
        break;
    }
    case CompressionLevel::kNormal:
    default:
        if (opaque) {
            normal(block);
            return;
        }
        // The normal encoder knows no transparent pixels: the best fit's
        // descent from the fast fit stands in for it.
        chosen = BestColourFit::Fit(pixels, FastColourFit::Fit(pixels, false).candidate, true);
        break;
    }
    WriteColourBlock(chosen.candidate, chosen.fit.indices, block);
}

int32_t Threshold(const ColourBlockSettings& settings)
{
    return settings.allowThreeColour ? settings.alphaThreshold : 0;
}

}  // namespace

void CompressColourBlockAtLevel8(const uint8_t* pixels, uint8_t* block,
                                 const ColourBlockSettings& settings)
{
    const int32_t threshold = Threshold(settings);
    if (settings.level == CompressionLevel::kNormal && threshold == 0) {
        CompressColourBlock8(pixels, block, 16, settings.path, settings.allowThreeColour);
        return;
    }
    CompressAtLevel(ColourBlockPixels::FromU8(pixels, threshold), block, settings,
                    [&](uint8_t* out) {
                        CompressColourBlock8(pixels, out, 16, settings.path,
                                             settings.allowThreeColour);
                    });
}

void CompressColourBlockAtLevel32F(const float* pixels, uint8_t* block,
                                   const ColourBlockSettings& settings)
{
    const int32_t threshold = Threshold(settings);
    if (settings.level == CompressionLevel::kNormal && threshold == 0) {
        CompressColourBlock32F(pixels, block, 16, settings.path, settings.allowThreeColour);
        return;
    }
    CompressAtLevel(ColourBlockPixels::FromF32(pixels, threshold), block, settings,
                    [&](uint8_t* out) {
                        CompressColourBlock32F(pixels, out, 16, settings.path,
                                               settings.allowThreeColour);
                    });
}

}  // namespace texconv
