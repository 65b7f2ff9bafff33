// The smaller levels of a texture, made from its full-size image the one way
// every front end makes them: the command, convert_file, generate_mipmaps
// and the Dask batches all take their levels from here.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <vector>

#include "FreeImageHandle.h"
#include "LevelFilter.h"
#include "LevelChainRecipe.h"
#include "LevelFiltering.h"
#include "LevelRescaler.h"

// How many levels a chain of the image has: down to 1x1, or maxLevels (0: all).
uint32_t ChainLevelCount(uint32_t maxLevels, uint32_t width, uint32_t height);

class LevelChain {
public:
    // full (32-bit FIT_BITMAP, FIT_RGBA16 or FIT_RGBAF) must outlive the
    // chain. threads: pool threads rescaling ahead; with 0 each level is
    // rescaled by whoever takes it. Throws std::bad_alloc.
    LevelChain(FIBITMAP* full, bool hasAlpha, const LevelChainRecipe& recipe, unsigned threads);

    uint32_t Count() const { return static_cast<uint32_t>(sizes.size()) + 1; }
    uint32_t Width(uint32_t level) const;
    uint32_t Height(uint32_t level) const;
    // The filtering the levels get once the recipe is applied (alpha weighting
    // off for premultiplied colour, normal maps and images without alpha).
    LevelFiltering Filtering() const;
    bool FiltersInFloat() const { return filter.FiltersInFloat(); }

    // Level 1 or below, rescaled, finished and with the coverage kept; each
    // level taken once, from any thread. Throws InputFailure when FreeImage
    // cannot rescale, or what the rescale threw.
    FreeImageHandle Take(uint32_t level);

private:
    static LevelFiltering Applied(const LevelChainRecipe& recipe);

    const uint32_t width;
    const uint32_t height;
    const LevelFiltering filtering;
    const float coverageReference;
    const LevelFilter filter;
    const std::vector<RescaleSize> sizes;
    const double coverage;  // level 0's, or -1 when not kept
    LevelRescaler rescaler;
};
