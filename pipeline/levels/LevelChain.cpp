#include "LevelChain.h"

#include <exception>
#include <string>

#include "AlphaCoverage.h"
#include "InputFailure.h"
#include "texconv/LevelSide.h"
#include "texconv/dds.h"

namespace {

std::vector<RescaleSize> SmallerSizes(uint32_t width, uint32_t height, uint32_t count)
{
    std::vector<RescaleSize> sizes;
    for (uint32_t level = 1; level < count; ++level) {
        sizes.push_back({texconv::LevelSide(width, level), texconv::LevelSide(height, level)});
    }
    return sizes;
}

}  // namespace

uint32_t ChainLevelCount(uint32_t maxLevels, uint32_t width, uint32_t height)
{
    const uint32_t full = GetDdsFullLevelCount(width, height);
    return maxLevels != 0 && maxLevels < full ? maxLevels : full;
}

LevelFiltering LevelChain::Applied(const LevelChainRecipe& recipe)
{
    LevelFiltering applied = recipe.filtering;
    // Alpha in a normal map is no coverage, and premultiplied colour is
    // weighted already: neither is weighted by alpha.
    if (recipe.premultiplied || applied.normalMap) applied.alphaWeighting = false;
    return applied;
}

LevelChain::LevelChain(FIBITMAP* full, bool hasAlpha, const LevelChainRecipe& recipe, unsigned threads)
    : width(FreeImage_GetWidth(full)),
      height(FreeImage_GetHeight(full)),
      filtering(Applied(recipe)),
      coverageReference(recipe.alphaCoverage),
      // Level 0 alone rescales nothing: no float copy of the image is made for it.
      filter(filtering, full, hasAlpha, ChainLevelCount(recipe.maxLevels, width, height) > 1),
      sizes(SmallerSizes(width, height, ChainLevelCount(recipe.maxLevels, width, height))),
      coverage(coverageReference > 0.0f && hasAlpha && !sizes.empty() ? AlphaCoverage(full, coverageReference)
                                                                      : -1.0),
      rescaler(filter.RescaleSource(), sizes, static_cast<FREE_IMAGE_FILTER>(filtering.filter), threads,
               [this](FIBITMAP* from, int w, int h, FREE_IMAGE_FILTER f) { return filter.Rescale(from, w, h, f); })
{
}

uint32_t LevelChain::Width(uint32_t level) const { return texconv::LevelSide(width, level); }

uint32_t LevelChain::Height(uint32_t level) const { return texconv::LevelSide(height, level); }

LevelFiltering LevelChain::Filtering() const
{
    LevelFiltering made = filtering;
    made.alphaWeighting = filter.WeightsByAlpha();
    return made;
}

FreeImageHandle LevelChain::Take(uint32_t level)
{
    RescaledLevel rescaled = rescaler.Take(level - 1);
    if (rescaled.error) std::rethrow_exception(rescaled.error);
    if (!rescaled.bitmap) throw InputFailure("cannot rescale level " + std::to_string(level));
    if (coverage >= 0.0) KeepAlphaCoverage(rescaled.bitmap.get(), coverageReference, coverage);
    return std::move(rescaled.bitmap);
}
