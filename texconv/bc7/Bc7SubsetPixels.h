// The pixels of one subset of a BC7 block, channel by channel, in the form
// the index search reads four or eight at a time.
#pragma once

#include <cstdint>

namespace texconv {
namespace bc7 {

struct SubsetPixels {
    // channel[c][j]: channel c (red, green, blue, alpha) of the subset's pixel
    // j as a whole number 0..255; entries from count on are 0.
    alignas(32) float channel[4][16];
    int count;
    uint8_t position[16];  // where pixel j lies in the block
};

}  // namespace bc7
}  // namespace texconv
