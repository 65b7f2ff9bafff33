// BC5: red and green in two 8-byte interpolated blocks per 4x4 pixels. Kind 13
// stores red's block first (the standard BC5 layout), kind 12 green's first.
// Red and green are read as the x and y of a unit vector, and blue is derived
// as its z on decompression; decoded alpha is 0.
#pragma once

#include "texconv/BlockCodec.h"

namespace texconv {

class BC5Codec : public BlockCodec {
public:
    explicit BC5Codec(CodecKind kind);

    int32_t Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                     uintptr_t user1, uintptr_t user2) override;
    int32_t Decompress(PixelBuffer& source, PixelBuffer& destination) override;

    // output[i] = ReconstructZF32(first[i], second[i]) for the 16 values.
    virtual void ReconstructZBlockF32(const float* first, const float* second, float* output);
    // output[i] = ReconstructZU8(first[i], second[i]) for the 16 values.
    virtual void ReconstructZBlockU8(const uint8_t* first, const uint8_t* second, uint8_t* output);
    // z of the unit vector whose x and y are a and b mapped from [0, 1] to
    // [-1, 1], mapped back to [0.5, 1].
    virtual float ReconstructZF32(float a, float b);
    // The same for bytes: 128..255, truncated.
    virtual uint8_t ReconstructZU8(uint8_t a, uint8_t b);
};

}  // namespace texconv
