#include "texconv/buffers/RgbaFloatBuffer.h"

namespace texconv {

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

bool RgbaFloatBuffer::ReadPixelsF32(uint32_t x, uint32_t y, float* pixels) { return ReadWholePixels(x, y, pixels); }
bool RgbaFloatBuffer::WritePixelsF32(uint32_t x, uint32_t y, const float* pixels)
{
    return WriteWholePixels(x, y, pixels);
}

}  // namespace texconv
