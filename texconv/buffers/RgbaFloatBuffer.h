// Texture of four 32-bit IEEE floats per pixel, in the order red, green,
// blue, alpha, full scale 1.0. Serves float requests natively; values are
// stored and read back bit for bit, out-of-range values and NaNs included.
#pragma once

#include <cstdint>

#include "texconv/buffers/WideRgbaBuffer.h"

namespace texconv {

class RgbaFloatBuffer : public WideRgbaBuffer<float> {
public:
    using WideRgbaBuffer::WideRgbaBuffer;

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
};

}  // namespace texconv
