#include "texconv/buffers/Rgba16Buffer.h"

#include "texconv/buffers/AreaCopy.h"

namespace texconv {

void Rgba16Buffer::CopyFrom(PixelBuffer& source)
{
    CopyPixelAreas<uint16_t>(*this, source, &PixelBuffer::ReadPixelsU16, &PixelBuffer::WritePixelsU16);
}

int32_t Rgba16Buffer::GetStorageKind() { return 1; }

bool Rgba16Buffer::ReadRedU16(uint32_t x, uint32_t y, uint16_t* values) { return ReadChannelAt(x, y, values, 0); }
bool Rgba16Buffer::ReadGreenU16(uint32_t x, uint32_t y, uint16_t* values) { return ReadChannelAt(x, y, values, 1); }
bool Rgba16Buffer::ReadBlueU16(uint32_t x, uint32_t y, uint16_t* values) { return ReadChannelAt(x, y, values, 2); }
bool Rgba16Buffer::ReadAlphaU16(uint32_t x, uint32_t y, uint16_t* values) { return ReadChannelAt(x, y, values, 3); }

bool Rgba16Buffer::WriteRedU16(uint32_t x, uint32_t y, const uint16_t* values)
{
    return WriteChannelAt(x, y, values, 0);
}
bool Rgba16Buffer::WriteGreenU16(uint32_t x, uint32_t y, const uint16_t* values)
{
    return WriteChannelAt(x, y, values, 1);
}
bool Rgba16Buffer::WriteBlueU16(uint32_t x, uint32_t y, const uint16_t* values)
{
    return WriteChannelAt(x, y, values, 2);
}
bool Rgba16Buffer::WriteAlphaU16(uint32_t x, uint32_t y, const uint16_t* values)
{
    return WriteChannelAt(x, y, values, 3);
}

bool Rgba16Buffer::ReadPixelsU16(uint32_t x, uint32_t y, uint16_t* pixels) { return ReadWholePixels(x, y, pixels); }
bool Rgba16Buffer::WritePixelsU16(uint32_t x, uint32_t y, const uint16_t* pixels)
{
    return WriteWholePixels(x, y, pixels);
}

}  // namespace texconv
