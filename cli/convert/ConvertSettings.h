// What `texconv convert` was asked to do, as parsed from its command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ImageTransforms.h"
#include "LevelFiltering.h"


struct ConvertSettings {
    std::vector<std::string> inputs;
    std::string output;        // a file name, or a folder (existing, or ending in '/')
    int32_t format = -1;       // a TextureFormat; -1 chooses bc1 or bc3 by the input's alpha
    uint32_t maxLevels = 0;    // 0: the full chain down to 1x1
    uint32_t decodeLevel = 0;  // the level written when decoding a DDS into an image
    LevelFiltering filtering;
    ImageTransforms transforms;  // applied to each image before its levels are made
    float alphaCoverage = 0.0f;  // 0, or the alpha whose coverage every level keeps (0..1]
    int32_t quality = 0;         // a ConvertQuality: normal, fast or best
    int32_t alphaThreshold = 0;  // BC1: 0 opaque; 1..256 alpha below it becomes transparent
    bool decodeLevelGiven = false;      // -l was given
    bool encodingOptionsGiven = false;  // an option that only applies to DDS output was given
    bool quiet = false;
    bool verbose = false;
};
