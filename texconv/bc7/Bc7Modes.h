// The eight BC7 modes: how each divides its 128 bits.
#pragma once

#include <cstdint>

namespace texconv {
namespace bc7 {

struct ModeInfo {
    uint8_t subsets;             // 1, 2 or 3
    uint8_t partitionBits;       // 0, 4 or 6
    uint8_t rotationBits;        // 0 or 2
    uint8_t indexSelectionBits;  // 0 or 1
    uint8_t colourBits;          // per channel, before the p-bit
    uint8_t alphaBits;           // 0: the mode has no alpha and decodes 255
    uint8_t endpointPBits;       // 1: one p-bit per endpoint
    uint8_t sharedPBits;         // 1: one p-bit per subset, shared by its two endpoints
    uint8_t indexBits;           // primary indices
    uint8_t secondaryIndexBits;  // 0 when the mode has one set of indices
};

constexpr ModeInfo kModes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0},
    {2, 6, 0, 0, 6, 0, 0, 1, 3, 0},
    {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0},
    {1, 0, 2, 1, 5, 6, 0, 0, 2, 3},
    {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0},
    {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

inline bool HasPBits(const ModeInfo& mode) { return mode.endpointPBits != 0 || mode.sharedPBits != 0; }

}  // namespace bc7
}  // namespace texconv
