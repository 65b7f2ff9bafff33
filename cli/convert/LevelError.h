// Squared-error sums between a level's source pixels and its decoded blocks,
// over the channels the format keeps, for the PSNR that -v prints.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "texconv/texconv.h"

class LevelError {
public:
    // sourceHasAlpha: alpha counts where the format keeps it. alphaThreshold:
    // BC1's one-bit alpha (0: none), which keeps alpha as 0 where the source's
    // alpha byte is below it and as 1 elsewhere; the levels are measured
    // against that, and the colour of a pixel meant to be transparent does
    // not count.
    LevelError(int32_t format, bool sourceHasAlpha, int32_t alphaThreshold = 0);

    // Adds the error of one piece of the level: its source pixels (an
    // uncompressed texture) and the same pixels in the target format.
    // Thread-safe. False when memory or a conversion failed.
    bool Add(const TextureDesc& source, const TextureDesc& converted);

    // 10 log10(1 / MSE) on the 0..1 scale; "lossless" when nothing differs.
    std::string PsnrText() const;

private:
    unsigned channelMask = 0;  // bit c for channel c (red, green, blue, alpha)
    int32_t alphaThreshold = 0;
    std::mutex mutex;
    double squaredError = 0.0;
    uint64_t values = 0;
};
