// Texture of four IEEE binary16 ("half") elements per pixel, in the order
// red, green, blue, alpha, full scale 1.0. Serves float requests natively,
// each half widened exactly on reading and rounded to nearest even on
// writing (beyond the half range to infinity; NaN stays NaN).
//
// 8-bit and 16-bit reads are served natively too, clamped to 0..1 (NaN as
// 0): high dynamic range data reduced to a fixed-point layout saturates
// rather than wrapping. The codecs read and write it on their float path.
#pragma once

#include <cstdint>

#include "texconv/buffers/WideRgbaBuffer.h"

namespace texconv {

class RgbaHalfBuffer : public WideRgbaBuffer<uint16_t> {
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

    bool ReadRedU16(uint32_t x, uint32_t y, uint16_t* values) override;
    bool ReadGreenU16(uint32_t x, uint32_t y, uint16_t* values) override;
    bool ReadBlueU16(uint32_t x, uint32_t y, uint16_t* values) override;
    bool ReadAlphaU16(uint32_t x, uint32_t y, uint16_t* values) override;
    bool ReadPixelsU16(uint32_t x, uint32_t y, uint16_t* pixels) override;
    bool ReadRedU8(uint32_t x, uint32_t y, uint8_t* values) override;
    bool ReadGreenU8(uint32_t x, uint32_t y, uint8_t* values) override;
    bool ReadBlueU8(uint32_t x, uint32_t y, uint8_t* values) override;
    bool ReadAlphaU8(uint32_t x, uint32_t y, uint8_t* values) override;
    bool ReadPixelsU8(uint32_t x, uint32_t y, uint8_t* pixels) override;

private:
    template <class T>
    bool ReadChannelAs(uint32_t x, uint32_t y, T* values, uint32_t index);
    bool WriteChannelFloats(uint32_t x, uint32_t y, const float* values, uint32_t index);
};

}  // namespace texconv
