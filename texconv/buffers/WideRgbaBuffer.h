// Texture of four equal elements per pixel, in the order red, green, blue,
// alpha: the layout shared by Rgba16Buffer (uint16_t) and RgbaFloatBuffer
// (float). Each of them names its own native operations; this class holds the
// memory set-up and the element and pixel copies behind them.
#pragma once

#include <cstdint>

#include "texconv/buffers/PixelBuffer.h"

namespace texconv {

template <class Element>
class WideRgbaBuffer : public PixelBuffer {
public:
    static constexpr uint32_t kElementBytes = sizeof(Element);
    static constexpr uint32_t kPixelBytes = 4 * kElementBytes;

    // A pitch below kPixelBytes * width (0 included) becomes kPixelBytes *
    // width. With data null the buffer allocates height * pitch bytes of its own.
    WideRgbaBuffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data);

    // One channel of the 4x4 area at (x, y), addressed by its element index:
    // red 0, green 1, blue 2, alpha 3. Any other index fails.
    virtual bool ReadChannelAt(uint32_t x, uint32_t y, Element* values, uint32_t index);
    virtual bool WriteChannelAt(uint32_t x, uint32_t y, const Element* values, uint32_t index);

protected:
    // The whole pixels of the 4x4 area at (x, y).
    bool ReadWholePixels(uint32_t x, uint32_t y, Element* pixels);
    bool WriteWholePixels(uint32_t x, uint32_t y, const Element* pixels);
};

extern template class WideRgbaBuffer<uint16_t>;
extern template class WideRgbaBuffer<float>;

}  // namespace texconv
