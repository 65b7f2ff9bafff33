// GenerateSmallerLevels of Pipeline.h: the smaller levels of a full-size image in memory.
#include <algorithm>
#include <thread>

#include "ImageDecoding.h"
#include "LevelChain.h"
#include "Pipeline.h"

std::vector<OwnedTexture> GenerateSmallerLevels(const TextureDesc& top, const LevelChainRecipe& recipe,
                                                unsigned threads)
{
    CheckLevelChainRecipe(recipe);
    const FreeImageHandle source = BitmapFromTopDownRows(top);
    // The calling thread rescales too, whatever the pool has not started.
    const unsigned pool =
        threads != 0 ? threads - 1 : std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 8);
    LevelChain chain(source.get(), HasTransparentPixel(source.get()), recipe, pool);
    std::vector<OwnedTexture> levels;
    for (uint32_t index = 1; index < chain.Count(); ++index) {
        const FreeImageHandle rescaled = chain.Take(index);
        OwnedTexture level = TopDownTexture(rescaled.get(), false);
        if (level.desc.Format != top.Format) level = ConvertPixels(level.desc, top.Format);
        levels.push_back(std::move(level));
    }
    return levels;
}
