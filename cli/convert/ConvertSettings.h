// What `texconv convert` was asked to do, as parsed from its command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LevelFiltering.h"
#include "texconv/texconv.h"


struct ConvertSettings {
    std::vector<std::string> inputs;
    std::string output;        // a file name, or a folder (existing, or ending in '/')
    int32_t format = -1;       // a TextureFormat; -1 chooses bc1 or bc3 by the input's alpha
    int32_t quality = ConvertQualityNormal;  // a ConvertQuality
    uint32_t maxLevels = 0;    // 0: the full chain down to 1x1
    uint32_t decodeLevel = 0;  // the level written when decoding a DDS into an image
    LevelFiltering filtering;
    bool decodeLevelGiven = false;      // -l was given
    bool encodingOptionsGiven = false;  // an option that only applies to DDS output was given
    bool quiet = false;
    bool verbose = false;
};
