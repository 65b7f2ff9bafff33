#include "texconv/buffers/Rgba16Buffer.h"

#include "texconv/buffers/AreaCopy.h"

namespace texconv {
namespace {

// Elements are copied as bytes, so they are little-endian in memory only on a
// little-endian host; every supported host is one.
constexpr uint32_t kElementBytes = sizeof(uint16_t);
constexpr uint32_t kPixelBytes = 4 * kElementBytes;
using PixelCopy = AreaCopy<kPixelBytes, kPixelBytes>;
using ChannelCopy = AreaCopy<kPixelBytes, kElementBytes>;

}  // namespace

Rgba16Buffer::Rgba16Buffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data)
    : PixelBuffer(width, height, pitch, data)
{
    const uint64_t minimumPitch = uint64_t{kPixelBytes} * width;
    SetUpMemory(pitch < minimumPitch ? minimumPitch : pitch, height);
}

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

bool Rgba16Buffer::ReadPixelsU16(uint32_t x, uint32_t y, uint16_t* pixels)
{
    return PixelCopy::Read(*this, x, y, 0, pixels);
}
bool Rgba16Buffer::WritePixelsU16(uint32_t x, uint32_t y, const uint16_t* pixels)
{
    return PixelCopy::Write(*this, x, y, 0, pixels);
}

bool Rgba16Buffer::ReadChannelAt(uint32_t x, uint32_t y, uint16_t* values, uint32_t index)
{
    return index < 4 && ChannelCopy::Read(*this, x, y, index * kElementBytes, values);
}

bool Rgba16Buffer::WriteChannelAt(uint32_t x, uint32_t y, const uint16_t* values, uint32_t index)
{
    return index < 4 && ChannelCopy::Write(*this, x, y, index * kElementBytes, values);
}

}  // namespace texconv
