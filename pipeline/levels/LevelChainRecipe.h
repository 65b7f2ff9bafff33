// What a texture's smaller levels are made with, whichever front end asks.
#pragma once

#include <cstdint>
#include <optional>

#include "LevelFiltering.h"

// What the smaller levels are made with.
struct LevelChainRecipe {
    LevelFiltering filtering;
    uint32_t maxLevels = 0;      // levels in all, level 0 included; 0: down to 1x1
    bool premultiplied = false;  // colour is already weighted by alpha: never weighted again
    float alphaCoverage = 0.0f;  // 0, or the alpha whose coverage every level keeps (0..1]
};

// The reference of an alpha coverage a front end was given (none: 0, not
// kept); SettingRefusal unless it lies above 0 and at most 1.
float GivenAlphaCoverage(std::optional<float> reference);

// SettingRefusal (ConversionLimits.h) for a recipe that cannot work: a
// normal map in sRGB, premultiplied or with alpha coverage; a coverage
// reference outside 0..1.
void CheckLevelChainRecipe(const LevelChainRecipe& recipe);
