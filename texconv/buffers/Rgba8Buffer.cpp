#include "texconv/buffers/Rgba8Buffer.h"

#include "texconv/buffers/AreaCopy.h"

namespace texconv {
namespace {

constexpr uint32_t kPixelBytes = 4;
using PixelCopy = AreaCopy<kPixelBytes, kPixelBytes>;
using ChannelCopy = AreaCopy<kPixelBytes, 1>;

constexpr uint32_t kRedShift = 16;
constexpr uint32_t kGreenShift = 8;
constexpr uint32_t kBlueShift = 0;
constexpr uint32_t kAlphaShift = 24;

// The bytes of a pixel are addressed directly: the channel at shift s is
// byte s / 8 on any host byte order.
bool IsChannelShift(uint32_t shift) { return shift < 32 && shift % 8 == 0; }

}  // namespace

Rgba8Buffer::Rgba8Buffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data)
    : PixelBuffer(width, height, pitch, data)
{
    const uint64_t minimumPitch = uint64_t{kPixelBytes} * width;
    SetUpMemory(pitch < minimumPitch ? minimumPitch : pitch, height);
}

void Rgba8Buffer::CopyFrom(PixelBuffer& source)
{
    CopyPixelAreas<uint8_t>(*this, source, &PixelBuffer::ReadPixelsU8, &PixelBuffer::WritePixelsU8);
}

int32_t Rgba8Buffer::GetStorageKind() { return 1; }

bool Rgba8Buffer::ReadRedU8(uint32_t x, uint32_t y, uint8_t* values) { return ReadChannelAt(x, y, values, kRedShift); }
bool Rgba8Buffer::ReadGreenU8(uint32_t x, uint32_t y, uint8_t* values)
{
    return ReadChannelAt(x, y, values, kGreenShift);
}
bool Rgba8Buffer::ReadBlueU8(uint32_t x, uint32_t y, uint8_t* values)
{
    return ReadChannelAt(x, y, values, kBlueShift);
}
bool Rgba8Buffer::ReadAlphaU8(uint32_t x, uint32_t y, uint8_t* values)
{
    return ReadChannelAt(x, y, values, kAlphaShift);
}

bool Rgba8Buffer::WriteRedU8(uint32_t x, uint32_t y, const uint8_t* values)
{
    return WriteChannelAt(x, y, values, kRedShift);
}
bool Rgba8Buffer::WriteGreenU8(uint32_t x, uint32_t y, const uint8_t* values)
{
    return WriteChannelAt(x, y, values, kGreenShift);
}
bool Rgba8Buffer::WriteBlueU8(uint32_t x, uint32_t y, const uint8_t* values)
{
    return WriteChannelAt(x, y, values, kBlueShift);
}
bool Rgba8Buffer::WriteAlphaU8(uint32_t x, uint32_t y, const uint8_t* values)
{
    return WriteChannelAt(x, y, values, kAlphaShift);
}

bool Rgba8Buffer::ReadPixelsU8(uint32_t x, uint32_t y, uint8_t* pixels)
{
    return PixelCopy::Read(*this, x, y, 0, pixels);
}
bool Rgba8Buffer::WritePixelsU8(uint32_t x, uint32_t y, const uint8_t* pixels)
{
    return PixelCopy::Write(*this, x, y, 0, pixels);
}

bool Rgba8Buffer::ReadChannelAt(uint32_t x, uint32_t y, uint8_t* values, uint32_t shift)
{
    return IsChannelShift(shift) && ChannelCopy::Read(*this, x, y, shift / 8, values);
}

bool Rgba8Buffer::WriteChannelAt(uint32_t x, uint32_t y, const uint8_t* values, uint32_t shift)
{
    return IsChannelShift(shift) && ChannelCopy::Write(*this, x, y, shift / 8, values);
}

}  // namespace texconv
