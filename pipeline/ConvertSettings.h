// What `texconv convert` was asked to do, as parsed from its command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LevelFiltering.h"


// The file that holds a texture.
enum class TextureContainer {
    Dds,
    Ktx2,
};

struct ConvertSettings {
    std::vector<std::string> inputs;
    std::string output;        // a file name, or a folder (existing, or ending in '/')
    int32_t format = -1;       // a TextureFormat; -1 chooses bc1 or bc3 by the input's alpha
    uint32_t maxLevels = 0;    // 0: the full chain down to 1x1
    uint32_t decodeLevel = 0;  // the level written when decoding a DDS into an image
    TextureContainer container = TextureContainer::Dds;  // of a folder's outputs (a named file has its own)
    bool containerGiven = false;  // --container was given
    int zstdLevel = -1;        // KTX2 levels Zstandard-compressed at this level; -1 stored plainly
    LevelFiltering filtering;
    bool decodeLevelGiven = false;      // -l was given
    bool encodingOptionsGiven = false;  // an option that only applies to DDS output was given
    bool changedOnly = false;  // skip inputs whose output holds the same conversion (ChangedOnly.h)
    bool quiet = false;
    bool verbose = false;
};
