// Texture of four bytes per pixel in the order blue, green, red, alpha (the
// little-endian word 0xAARRGGBB). Serves 8-bit requests natively.
#pragma once

#include <cstdint>

#include "texconv/buffers/PixelBuffer.h"

namespace texconv {

class Rgba8Buffer : public PixelBuffer {
public:
    // A pitch below 4 * width (0 included) becomes 4 * width. With data null
    // the buffer allocates height * pitch bytes of its own.
    Rgba8Buffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data);

    void CopyFrom(PixelBuffer& source) override;
    int32_t GetStorageKind() override;

    bool ReadRedU8(uint32_t x, uint32_t y, uint8_t* values) override;
    bool ReadGreenU8(uint32_t x, uint32_t y, uint8_t* values) override;
    bool ReadBlueU8(uint32_t x, uint32_t y, uint8_t* values) override;
    bool ReadAlphaU8(uint32_t x, uint32_t y, uint8_t* values) override;
    bool WriteRedU8(uint32_t x, uint32_t y, const uint8_t* values) override;
    bool WriteGreenU8(uint32_t x, uint32_t y, const uint8_t* values) override;
    bool WriteBlueU8(uint32_t x, uint32_t y, const uint8_t* values) override;
    bool WriteAlphaU8(uint32_t x, uint32_t y, const uint8_t* values) override;
    bool ReadPixelsU8(uint32_t x, uint32_t y, uint8_t* pixels) override;
    bool WritePixelsU8(uint32_t x, uint32_t y, const uint8_t* pixels) override;

    // One channel of the 4x4 area at (x, y), addressed by its bit shift in the
    // pixel word: red 16, green 8, blue 0, alpha 24. Any other shift fails.
    virtual bool ReadChannelAt(uint32_t x, uint32_t y, uint8_t* values, uint32_t shift);
    virtual bool WriteChannelAt(uint32_t x, uint32_t y, const uint8_t* values, uint32_t shift);
};

}  // namespace texconv
