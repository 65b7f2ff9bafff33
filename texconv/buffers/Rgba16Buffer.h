// Texture of four unsigned 16-bit little-endian elements per pixel, in the
// order red, green, blue, alpha. Serves 16-bit requests natively.
#pragma once

#include <cstdint>

#include "texconv/buffers/PixelBuffer.h"

namespace texconv {

class Rgba16Buffer : public PixelBuffer {
public:
    // A pitch below 8 * width (0 included) becomes 8 * width. With data null
    // the buffer allocates height * pitch bytes of its own.
    Rgba16Buffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data);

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

    // One channel of the 4x4 area at (x, y), addressed by its element index:
    // red 0, green 1, blue 2, alpha 3. Any other index fails.
    virtual bool ReadChannelAt(uint32_t x, uint32_t y, uint16_t* values, uint32_t index);
    virtual bool WriteChannelAt(uint32_t x, uint32_t y, const uint16_t* values, uint32_t index);
};

}  // namespace texconv
