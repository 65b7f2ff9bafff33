// The swizzled BC3 codec of one kind, driven by that kind's row of the
// channel arrangement table.
#pragma once

#include "texconv/bc1to5/ChannelSwizzle.h"
#include "texconv/bc1to5/SwizzledBC3Codec.h"

namespace texconv {

class TableSwizzledBC3Codec : public SwizzledBC3Codec {
public:
    explicit TableSwizzledBC3Codec(const ChannelSwizzle& swizzle);

    // Kinds whose colour half moves a colour channel move its weight with it.
    bool SetFloatParameter(const char* name, float value) override;
    bool GetFloatParameter(const char* name, float* value) override;

    bool ReadSwizzledBlockF32(PixelBuffer& source, uint32_t x, uint32_t y, float* pixels) override;
    bool ReadSwizzledBlockU8(PixelBuffer& source, uint32_t x, uint32_t y, uint8_t* pixels) override;
    bool WriteSwizzledBlockF32(PixelBuffer& destination, uint32_t x, uint32_t y, const float* pixels) override;
    bool WriteSwizzledBlockU8(PixelBuffer& destination, uint32_t x, uint32_t y, const uint8_t* pixels) override;

private:
    // The channelWeights entry a weight name addresses, or null for any other name.
    float* MovedWeight(const char* name);

    const ChannelSwizzle& swizzle;
};

}  // namespace texconv
