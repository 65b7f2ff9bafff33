#include "texconv/buffers/WideRgbaBuffer.h"

#include "texconv/buffers/AreaCopy.h"

namespace texconv {

// Elements are copied as bytes, so 16-bit elements are little-endian in
// memory only on a little-endian host; every supported host is one.
template <class Element>
WideRgbaBuffer<Element>::WideRgbaBuffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data)
    : PixelBuffer(width, height, pitch, data)
{
    const uint64_t minimumPitch = uint64_t{kPixelBytes} * width;
    SetUpMemory(pitch < minimumPitch ? minimumPitch : pitch, height);
}

template <class Element>
bool WideRgbaBuffer<Element>::ReadChannelAt(uint32_t x, uint32_t y, Element* values, uint32_t index)
{
    return index < 4 && AreaCopy<kPixelBytes, kElementBytes>::Read(*this, x, y, index * kElementBytes, values);
}

template <class Element>
bool WideRgbaBuffer<Element>::WriteChannelAt(uint32_t x, uint32_t y, const Element* values, uint32_t index)
{
    return index < 4 && AreaCopy<kPixelBytes, kElementBytes>::Write(*this, x, y, index * kElementBytes, values);
}

template <class Element>
bool WideRgbaBuffer<Element>::ReadWholePixels(uint32_t x, uint32_t y, Element* pixels)
{
    return AreaCopy<kPixelBytes, kPixelBytes>::Read(*this, x, y, 0, pixels);
}

template <class Element>
bool WideRgbaBuffer<Element>::WriteWholePixels(uint32_t x, uint32_t y, const Element* pixels)
{
    return AreaCopy<kPixelBytes, kPixelBytes>::Write(*this, x, y, 0, pixels);
}

template class WideRgbaBuffer<uint16_t>;
template class WideRgbaBuffer<float>;

}  // namespace texconv
