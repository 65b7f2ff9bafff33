// The high dynamic range figures of one piece of a level, for LevelError,
// read straight from the source's and the level's values: the terms of each
// value (HdrTerms) come from a table where the values are few (8-bit and
// 16-bit sources, half-float levels and BC6H blocks, which decode to half
// floats), so that the costly part of the figures is done once per distinct
// value rather than once per pixel; float values are worked out one by one.
#pragma once

#include <memory>

#include "HdrQuality.h"
#include "texconv/texconv.h"

class HdrTermTables {
public:
    // Builds the tables through the library's own value conversions (a few
    // milliseconds). Throws std::bad_alloc when memory or a conversion fails.
    HdrTermTables();

    // Adds the figures of a piece: its source pixels (an uncompressed texture)
    // and the same pixels in a high dynamic range format. False when memory or
    // a conversion failed.
    bool Add(const TextureDesc& source, const TextureDesc& converted, HdrErrorSums& sums) const;

    struct Tables {
        const HdrTerms* bytes;
        const HdrTerms* words;
        const HdrTerms* halves;
    };

private:
    std::unique_ptr<HdrTerms[]> byteTerms;  // of each 8-bit value
    std::unique_ptr<HdrTerms[]> wordTerms;  // of each 16-bit value
    std::unique_ptr<HdrTerms[]> halfTerms;  // of each half-float bit pattern
};
