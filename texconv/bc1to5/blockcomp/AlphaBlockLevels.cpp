#include "texconv/bc1to5/blockcomp/AlphaBlockLevels.h"

#include "texconv/bc1to5/blockcomp/AlphaBlockCompressor.h"
#include "texconv/bc1to5/blockcomp/AlphaCandidate.h"
#include "texconv/bc1to5/blockcomp/BestAlphaFit.h"
#include "texconv/bc1to5/blockcomp/FastAlphaFit.h"

namespace texconv {
namespace {

template <class Normal>
void CompressAtLevel(const AlphaBlockValues& values, uint8_t* block, CompressionLevel level,
                     Normal normal)
{
    ScoredAlphaCandidate chosen;
    if (level == CompressionLevel::kFast) {
        chosen = FastAlphaFit::Fit(values);
    } else {
        uint8_t normalBlock[8];
        normal(normalBlock);
        chosen = BestAlphaFit::Fit(values, {normalBlock[0], normalBlock[1]});
    }
    WriteAlphaBlock(chosen.candidate, chosen.fit.index, block);
}

}  // namespace

void CompressInterpAlphaAtLevelU8(const uint8_t* values, uint8_t* block, SimdPath path,
                                  CompressionLevel level)
{
    if (level != CompressionLevel::kFast && level != CompressionLevel::kBest) {
        CompressInterpAlphaU8(values, block, path);
        return;
    }
    CompressAtLevel(AlphaBlockValues::FromU8(values), block, level,
                    [&](uint8_t* out) { CompressInterpAlphaU8(values, out, path); });
}

void CompressInterpAlphaAtLevelF32(const float* values, uint8_t* block, SimdPath path,
                                   CompressionLevel level)
{
    if (level != CompressionLevel::kFast && level != CompressionLevel::kBest) {
        CompressInterpAlphaF32(values, block, path);
        return;
    }
    CompressAtLevel(AlphaBlockValues::FromF32(values), block, level,
                    [&](uint8_t* out) { CompressInterpAlphaF32(values, out, path); });
}

}  // namespace texconv
