#include "texconv/buffers/RgbaHalfBuffer.h"

#include "texconv/buffers/HalfFloat.h"
#include "texconv/buffers/TruncateToInt.h"

namespace texconv {
namespace {

// A half as a value of the requested type: floats exactly, integers clamped
// to 0..1 first, NaN as 0.
void FromHalf(uint16_t half, float& to) { to = HalfToFloat(half); }

double UnitClamped(uint16_t half)
{
    const float value = HalfToFloat(half);
    if (!(value > 0.0f)) return 0.0;
    return value < 1.0f ? value : 1.0;
}

void FromHalf(uint16_t half, uint16_t& to) { to = static_cast<uint16_t>(TruncateToInt(UnitClamped(half) * 65535.0 + 0.5)); }
void FromHalf(uint16_t half, uint8_t& to) { to = static_cast<uint8_t>(TruncateToInt(UnitClamped(half) * 255.0 + 0.5)); }

}  // namespace

int32_t RgbaHalfBuffer::GetStorageKind() { return 7; }

template <class T>
bool RgbaHalfBuffer::ReadChannelAs(uint32_t x, uint32_t y, T* values, uint32_t index)
{
    uint16_t halves[16];
    if (!ReadChannelAt(x, y, halves, index)) return false;
    for (int i = 0; i < 16; ++i) FromHalf(halves[i], values[i]);
    return true;
}

bool RgbaHalfBuffer::WriteChannelFloats(uint32_t x, uint32_t y, const float* values, uint32_t index)
{
    uint16_t halves[16];
    for (int i = 0; i < 16; ++i) halves[i] = FloatToHalf(values[i]);
    return WriteChannelAt(x, y, halves, index);
}

bool RgbaHalfBuffer::ReadRedF32(uint32_t x, uint32_t y, float* values) { return ReadChannelAs(x, y, values, 0); }
bool RgbaHalfBuffer::ReadGreenF32(uint32_t x, uint32_t y, float* values) { return ReadChannelAs(x, y, values, 1); }
bool RgbaHalfBuffer::ReadBlueF32(uint32_t x, uint32_t y, float* values) { return ReadChannelAs(x, y, values, 2); }
bool RgbaHalfBuffer::ReadAlphaF32(uint32_t x, uint32_t y, float* values) { return ReadChannelAs(x, y, values, 3); }
bool RgbaHalfBuffer::ReadRedU16(uint32_t x, uint32_t y, uint16_t* values) { return ReadChannelAs(x, y, values, 0); }
bool RgbaHalfBuffer::ReadGreenU16(uint32_t x, uint32_t y, uint16_t* values) { return ReadChannelAs(x, y, values, 1); }
bool RgbaHalfBuffer::ReadBlueU16(uint32_t x, uint32_t y, uint16_t* values) { return ReadChannelAs(x, y, values, 2); }
bool RgbaHalfBuffer::ReadAlphaU16(uint32_t x, uint32_t y, uint16_t* values) { return ReadChannelAs(x, y, values, 3); }
bool RgbaHalfBuffer::ReadRedU8(uint32_t x, uint32_t y, uint8_t* values) { return ReadChannelAs(x, y, values, 0); }
bool RgbaHalfBuffer::ReadGreenU8(uint32_t x, uint32_t y, uint8_t* values) { return ReadChannelAs(x, y, values, 1); }
bool RgbaHalfBuffer::ReadBlueU8(uint32_t x, uint32_t y, uint8_t* values) { return ReadChannelAs(x, y, values, 2); }
bool RgbaHalfBuffer::ReadAlphaU8(uint32_t x, uint32_t y, uint8_t* values) { return ReadChannelAs(x, y, values, 3); }

bool RgbaHalfBuffer::WriteRedF32(uint32_t x, uint32_t y, const float* values)
{
    return WriteChannelFloats(x, y, values, 0);
}
bool RgbaHalfBuffer::WriteGreenF32(uint32_t x, uint32_t y, const float* values)
{
    return WriteChannelFloats(x, y, values, 1);
}
bool RgbaHalfBuffer::WriteBlueF32(uint32_t x, uint32_t y, const float* values)
{
    return WriteChannelFloats(x, y, values, 2);
}
bool RgbaHalfBuffer::WriteAlphaF32(uint32_t x, uint32_t y, const float* values)
{
    return WriteChannelFloats(x, y, values, 3);
}

bool RgbaHalfBuffer::ReadPixelsF32(uint32_t x, uint32_t y, float* pixels)
{
    uint16_t halves[64];
    if (!ReadWholePixels(x, y, halves)) return false;
    for (int i = 0; i < 64; ++i) pixels[i] = HalfToFloat(halves[i]);
    return true;
}

bool RgbaHalfBuffer::WritePixelsF32(uint32_t x, uint32_t y, const float* pixels)
{
    uint16_t halves[64];
    for (int i = 0; i < 64; ++i) halves[i] = FloatToHalf(pixels[i]);
    return WriteWholePixels(x, y, halves);
}

bool RgbaHalfBuffer::ReadPixelsU16(uint32_t x, uint32_t y, uint16_t* pixels)
{
    uint16_t halves[64];
    if (!ReadWholePixels(x, y, halves)) return false;
    for (int i = 0; i < 64; ++i) FromHalf(halves[i], pixels[i]);
    return true;
}

// 8-bit pixel arrays are blue, green, red, alpha.
bool RgbaHalfBuffer::ReadPixelsU8(uint32_t x, uint32_t y, uint8_t* pixels)
{
    uint16_t halves[64];
    if (!ReadWholePixels(x, y, halves)) return false;
    for (int p = 0; p < 64; p += 4) {
        FromHalf(halves[p + 2], pixels[p + 0]);
        FromHalf(halves[p + 1], pixels[p + 1]);
        FromHalf(halves[p + 0], pixels[p + 2]);
        FromHalf(halves[p + 3], pixels[p + 3]);
    }
    return true;
}

}  // namespace texconv
