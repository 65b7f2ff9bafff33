// The fourteen BC6H modes: how each stores its endpoints and where every
// endpoint bit lies in the block. Decoder and encoder read the same table.
#pragma once

#include <cstdint>

namespace texconv {
namespace bc6h {

// Endpoint channels as the layouts name them: w is region 0's first
// endpoint (the base of transformed modes), x its second, y and z those of
// region 1. Field = 3 * endpoint + channel (red 0, green 1, blue 2).
enum EndpointField : uint8_t {
    RW = 0, GW, BW, RX, GX, BX, RY, GY, BY, RZ, GZ, BZ,
};

// Bits first..last of one field, in block order (first > last: the bits
// are stored from the high one down).
struct LayoutRun {
    uint8_t field;
    uint8_t first;
    uint8_t last;
};

struct Mode {
    uint8_t number;         // 1 to 14, as the format names them
    uint8_t modeBits;       // 2 or 5
    uint8_t modeValue;      // the low modeBits bits of the block
    uint8_t regions;        // 1 or 2
    uint8_t endpointBits;   // precision of w (and of every endpoint)
    uint8_t deltaBits[3];   // stored bits of x, y, z per channel
    bool transformed;       // x, y, z are stored as differences from w
    const LayoutRun* runs;
    uint8_t runCount;
};

constexpr int kModeCount = 14;
extern const Mode kModes[kModeCount];

// The mode of a block, or null for the four reserved mode values.
const Mode* FindMode(const uint8_t* block);

// Bits after the mode and endpoint fields: the partition number (5 bits in
// two-region modes) and the indices.
constexpr uint32_t kTwoRegionHeaderBits = 82;
constexpr uint32_t kOneRegionHeaderBits = 65;

}  // namespace bc6h
}  // namespace texconv
