// Texture of four unsigned 16-bit little-endian elements per pixel, in the
// order red, green, blue, alpha. Serves 16-bit requests natively.
#pragma once

#include <cstdint>

#include "texconv/buffers/WideRgbaBuffer.h"

namespace texconv {

class Rgba16Buffer : public WideRgbaBuffer<uint16_t> {
public:
    using WideRgbaBuffer::WideRgbaBuffer;

    void CopyFrom(PixelBuffer& source) override;
    // The codecs read and write 16-bit textures on their 8-bit path.
    int32_t GetStorageKind() override;

    bool ReadRedU16(uint32_t x, uint32_t y, uint16_t* values) override;
    bool ReadGreenU16(uint32_t x, uint32_t y, uint16_t* values) override;
    bool ReadBlueU16(uint32_t x, uint32_t y, uint16_t* values) override;
    bool ReadAlphaU16(uint32_t x, uint32_t y, uint16_t* values) override;
    bool WriteRedU16(uint32_t x, uint32_t y, const uint16_t* values) override;
    bool WriteGreenU16(uint32_t x, uint32_t y, const uint16_t* values) override;
    bool WriteBlueU16(uint32_t x, uint32_t y, const uint16_t* values) override;
    bool WriteAlphaU16(uint32_t x, uint32_t y, const uint16_t* values) override;
    bool ReadPixelsU16(uint32_t x, uint32_t y, uint16_t* pixels) override;
    bool WritePixelsU16(uint32_t x, uint32_t y, const uint16_t* pixels) override;
};

}  // namespace texconv
