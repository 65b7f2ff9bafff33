// Texture of four 32-bit IEEE floats per pixel, in the order red, green,
// blue, alpha, full scale 1.0. Serves float requests natively; values are
// stored and read back bit for bit, out-of-range values and NaNs included.
#pragma once

#include <cstdint>

#include "texconv/buffers/PixelBuffer.h"

namespace texconv {

class RgbaFloatBuffer : public PixelBuffer {
public:
    // A pitch below 16 * width (0 included) becomes 16 * width. With data null
    // the buffer allocates height * pitch bytes of its own.
    RgbaFloatBuffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data);

    // CopyFrom is the base one: through float pixel arrays.
    int32_t GetStorageKind() override;

    bool ReadRedF32(uint32_t x, uint32_t y, float* values) override;
    bool ReadGreenF32(uint32_t x, uint32_t y, float* values) override;
    bool ReadBlueF32(uint32_t x, uint32_t y, float* values) override;
    bool ReadAlphaF32(uint32_t x, uint32_t y, float* values) override;
    bool WriteRedF32(uint32_t x, uint32_t y, const float* values) override;
    bool WriteGreenF32(uint32_t x, uint32_t y, const float* values) override;
    bool WriteBlueF32(uint32_t x, uint32_t y, const float* values) override;
    bool WriteAlphaF32(uint32_t x, uint32_t y, const float* values) override;
    bool ReadPixelsF32(uint32_t x, uint32_t y, float* pixels) override;
    bool WritePixelsF32(uint32_t x, uint32_t y, const float* pixels) override;

    // One channel of the 4x4 area at (x, y), addressed by its element index:
    // red 0, green 1, blue 2, alpha 3. Any other index fails.
    virtual bool ReadChannelAt(uint32_t x, uint32_t y, float* values, uint32_t index);
    virtual bool WriteChannelAt(uint32_t x, uint32_t y, const float* values, uint32_t index);
};

}  // namespace texconv
