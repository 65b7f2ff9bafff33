// Squared-error sums between a level's source pixels and its decoded blocks,
// over the channels the format keeps, for the PSNR that -v prints.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "texconv/texconv.h"

class LevelError {
public:
    // sourceHasAlpha: alpha counts where the format keeps it.
    LevelError(int32_t format, bool sourceHasAlpha);

    // Adds the error of one piece of the level: its source pixels (an
    // uncompressed texture) and the same pixels in the target format.
    // Thread-safe. False when memory or a conversion failed.
    bool Add(const TextureDesc& source, const TextureDesc& converted);

    // 10 log10(1 / MSE) on the 0..1 scale; "lossless" when the converted
    // pixels, brought back to the source's format, equal the source (8-bit
    // values stored in 16 bits differ on the 0..1 scale by rounding only).
    std::string PsnrText() const;

private:
    unsigned channelMask = 0;  // bit c for channel c (red, green, blue, alpha)
    std::mutex mutex;
    double squaredError = 0.0;
    uint64_t values = 0;
    bool differsAtSourceDepth = false;
};
