// What a texture's smaller levels are made with, whichever front end asks.
#pragma once

#include <cstdint>

#include "LevelFiltering.h"

// What the smaller levels are made with.
struct LevelChainRecipe {
    LevelFiltering filtering;
    uint32_t maxLevels = 0;      // levels in all, level 0 included; 0: down to 1x1
    bool premultiplied = false;  // colour is already weighted by alpha: never weighted again
    float alphaCoverage = 0.0f;  // 0, or the alpha whose coverage every level keeps (0..1]
};
