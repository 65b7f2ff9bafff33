// Channel arrangements of the six swizzled BC3 formats (codec kinds 5 to 10).
#pragma once

#include <cstdint>

#include "texconv/Codec.h"

namespace texconv {

// Channels are numbered in the wide pixel order: red 0, green 1, blue 2,
// alpha 3. kZeroChannel marks a slot that holds 0.
constexpr int8_t kZeroChannel = -1;

struct ChannelSwizzle {
    CodecKind kind;
    // Slots of the block as red, green, blue, alpha; x marks a slot holding 0.
    const char* label;
    // Source channel stored in each block slot (red, green, blue, alpha).
    int8_t stored[4];
    // Block slot that gives each decoded output channel (red, green, blue);
    // the output alpha is always opaque.
    int8_t decoded[3];
    // Whether the weight parameters follow the colour channels moved within
    // the colour half.
    bool movesWeights;
    // channelWeights entry addressed by "WeightR"/"WeightX", "WeightG"/"WeightY"
    // and "WeightB"/"WeightZ" when movesWeights is set.
    int8_t weightEntry[3];
};

constexpr CodecKind kFirstSwizzledKind = 5;
constexpr CodecKind kLastSwizzledKind = 10;

// The arrangement of a kind from kFirstSwizzledKind to kLastSwizzledKind;
// null for any other kind.
const ChannelSwizzle* FindChannelSwizzle(CodecKind kind);

}  // namespace texconv
