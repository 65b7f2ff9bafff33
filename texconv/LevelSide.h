// The side of a mipmap level: each level halves the one above, rounding down,
// and no side goes below 1.
#pragma once

#include <cstdint>

namespace texconv {

// max(1, side >> level). Levels of 32 or more give 1: shifting a 32-bit value
// by its width or more is undefined, and a file may name such a level.
constexpr uint32_t LevelSide(uint32_t side, uint32_t level)
{
    return level >= 32 || (side >> level) == 0 ? 1 : side >> level;
}

}  // namespace texconv
