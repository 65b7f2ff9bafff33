// Squared-error sums between a level's source pixels and its decoded blocks,
// over the channels the format keeps, for the PSNR that -v prints; for the
// high dynamic range formats (rgba16f, BC6H, the HDR ASTC kinds) the figures
// of HdrQuality.h instead, read through the tables of LevelErrorTerms.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "HdrQuality.h"
#include "LevelErrorTerms.h"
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
    // uncompressed texture) and the same pixels in the target format;
    // firstRow, the level row where the piece starts, tells the pieces apart.
    // The pieces' sums are added in the order of their rows, so the figures
    // do not depend on which piece is measured first. Thread-safe. False
    // when memory or a conversion failed.
    bool Add(uint32_t firstRow, const TextureDesc& source, const TextureDesc& converted);

    // 10 log10(1 / MSE) on the 0..1 scale; "lossless" when the converted
    // pixels, brought back to the source's format, equal the source (8-bit
    // values stored in 16 bits differ on the 0..1 scale by rounding only).
    std::string PsnrText() const;
    // What -v prints: "PSNR " and the above, or for the high dynamic range
    // formats "log RMSE <r>, mPSNR <p> dB" ("lossless" when exact).
    std::string FiguresText() const;

private:
    struct PieceSums {
        double squaredError = 0.0;
        uint64_t values = 0;
        bool differsAtSourceDepth = false;
        HdrErrorSums hdr;
    };

    bool AddPiece(const TextureDesc& source, const TextureDesc& converted, PieceSums& sums) const;
    PieceSums Total() const;

    unsigned channelMask = 0;  // bit c for channel c (red, green, blue, alpha)
    int32_t alphaThreshold = 0;
    bool highDynamicRange = false;
    std::unique_ptr<const HdrTermTables> hdrTables;  // for the high dynamic range formats
    mutable std::mutex mutex;
    std::map<uint32_t, PieceSums> pieces;  // by first row
};
