#include <algorithm>
#include <thread>

#include "ImageDecoding.h"
#include "InputFailure.h"
#include "LevelFilter.h"
#include "LevelRescaler.h"
#include "Pipeline.h"
#include "texconv/LevelSide.h"
#include "texconv/dds.h"

std::vector<OwnedTexture> GenerateSmallerLevels(const TextureDesc& top, const LevelFiltering& filtering,
                                                uint32_t maxLevels, unsigned threads)
{
    const FreeImageHandle source = BitmapFromTopDownRows(top);
    const LevelFilter filter(filtering, source.get(), HasTransparentPixel(source.get()));
    uint32_t count = GetDdsFullLevelCount(top.Width, top.Height);
    if (maxLevels != 0 && maxLevels < count) count = maxLevels;
    std::vector<RescaleSize> sizes;
    for (uint32_t level = 1; level < count; ++level) {
        sizes.push_back({texconv::LevelSide(top.Width, level), texconv::LevelSide(top.Height, level)});
    }
    // The calling thread rescales too, whatever the pool has not started.
    const unsigned pool =
        threads != 0 ? threads - 1 : std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 8);
    LevelRescaler rescaler(filter.RescaleSource(), sizes, static_cast<FREE_IMAGE_FILTER>(filtering.filter), pool,
                           [&filter](FIBITMAP* from, int w, int h, FREE_IMAGE_FILTER f) {
                               return filter.Rescale(from, w, h, f);
                           });
    std::vector<OwnedTexture> levels;
    for (size_t index = 0; index < sizes.size(); ++index) {
        RescaledLevel rescaled = rescaler.Take(index);
        if (rescaled.error) std::rethrow_exception(rescaled.error);
        if (!rescaled.bitmap) throw InputFailure("cannot rescale level " + std::to_string(index + 1));
        OwnedTexture level = TopDownTexture(rescaled.bitmap.get(), false);
        if (level.desc.Format != top.Format) level = ConvertPixels(level.desc, top.Format);
        levels.push_back(std::move(level));
    }
    return levels;
}
