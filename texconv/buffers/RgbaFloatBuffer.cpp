#include "texconv/buffers/RgbaFloatBuffer.h"

#include "texconv/buffers/AreaCopy.h"

namespace texconv {
namespace {

constexpr uint32_t kElementBytes = sizeof(float);
constexpr uint32_t kPixelBytes = 4 * kElementBytes;
using PixelCopy = AreaCopy<kPixelBytes, kPixelBytes>;
using ChannelCopy = AreaCopy<kPixelBytes, kElementBytes>;

}  // namespace

RgbaFloatBuffer::RgbaFloatBuffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data)
    : PixelBuffer(width, height, pitch, data)
{
    const uint64_t minimumPitch = uint64_t{kPixelBytes} * width;
    SetUpMemory(pitch < minimumPitch ? minimumPitch : pitch, height);
}

int32_t RgbaFloatBuffer::GetStorageKind() { return 3; }

bool RgbaFloatBuffer::ReadRedF32(uint32_t x, uint32_t y, float* values) { return ReadChannelAt(x, y, values, 0); }
bool RgbaFloatBuffer::ReadGreenF32(uint32_t x, uint32_t y, float* values) { return ReadChannelAt(x, y, values, 1); }
bool RgbaFloatBuffer::ReadBlueF32(uint32_t x, uint32_t y, float* values) { return ReadChannelAt(x, y, values, 2); }
bool RgbaFloatBuffer::ReadAlphaF32(uint32_t x, uint32_t y, float* values) { return ReadChannelAt(x, y, values, 3); }

bool RgbaFloatBuffer::WriteRedF32(uint32_t x, uint32_t y, const float* values)
{
    return WriteChannelAt(x, y, values, 0);
}
bool RgbaFloatBuffer::WriteGreenF32(uint32_t x, uint32_t y, const float* values)
{
    return WriteChannelAt(x, y, values, 1);
}
bool RgbaFloatBuffer::WriteBlueF32(uint32_t x, uint32_t y, const float* values)
{
    return WriteChannelAt(x, y, values, 2);
}
bool RgbaFloatBuffer::WriteAlphaF32(uint32_t x, uint32_t y, const float* values)
{
    return WriteChannelAt(x, y, values, 3);
}

bool RgbaFloatBuffer::ReadPixelsF32(uint32_t x, uint32_t y, float* pixels)
{
    return PixelCopy::Read(*this, x, y, 0, pixels);
}
bool RgbaFloatBuffer::WritePixelsF32(uint32_t x, uint32_t y, const float* pixels)
{
    return PixelCopy::Write(*this, x, y, 0, pixels);
}

bool RgbaFloatBuffer::ReadChannelAt(uint32_t x, uint32_t y, float* values, uint32_t index)
{
    return index < 4 && ChannelCopy::Read(*this, x, y, index * kElementBytes, values);
}

bool RgbaFloatBuffer::WriteChannelAt(uint32_t x, uint32_t y, const float* values, uint32_t index)
{
    return index < 4 && ChannelCopy::Write(*this, x, y, index * kElementBytes, values);
}

}  // namespace texconv
