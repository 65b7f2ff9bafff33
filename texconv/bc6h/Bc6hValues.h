// The integer steps from a stored BC6H endpoint to a decoded half float:
// sign extension, unquantisation to the 16-bit interpolation range,
// interpolation and the final scaling to half bits. Encoder and decoder
// share them, so the encoder measures exactly what a decoder will show.
#pragma once

#include <cstdint>

namespace texconv {
namespace bc6h {

inline int32_t SignExtend(int32_t value, uint32_t bits)
{
    const int32_t shift = 32 - static_cast<int32_t>(bits);
    return static_cast<int32_t>(static_cast<uint32_t>(value) << shift) >> shift;
}

// A stored endpoint of `bits` precision in the interpolation range:
// 0..0xFFFF unsigned, -0x7FFF..0x7FFF signed.
inline int32_t Unquantise(int32_t value, uint32_t bits, bool isSigned)
{
    if (!isSigned) {
        if (bits >= 15 || value == 0) return value;
        if (value == (1 << bits) - 1) return 0xFFFF;
        return ((value << 16) + 0x8000) >> bits;
    }
    if (bits >= 16) return value;
    const bool negative = value < 0;
    const int32_t magnitude = negative ? -value : value;
    int32_t result;
    if (magnitude == 0)
        result = 0;
    else if (magnitude >= (1 << (bits - 1)) - 1)
        result = 0x7FFF;
    else
        result = ((magnitude << 15) + 0x4000) >> (bits - 1);
    return negative ? -result : result;
}

// Weight out of 64 for the second endpoint.
inline int32_t Interpolate(int32_t a, int32_t b, int32_t weight) { return ((64 - weight) * a + weight * b + 32) >> 6; }

// An interpolated value as half bits.
inline uint16_t FinishUnquantise(int32_t value, bool isSigned)
{
    if (!isSigned) return static_cast<uint16_t>((value * 31) >> 6);
    if (value < 0) return static_cast<uint16_t>((((-value) * 31) >> 5) | 0x8000);
    return static_cast<uint16_t>((value * 31) >> 5);
}

// Half bits as a signed integer that orders like the value (sign and
// magnitude): the space in which the format interpolates.
inline int32_t HalfToOrdered(uint16_t half)
{
    return (half & 0x8000u) ? -static_cast<int32_t>(half & 0x7FFFu) : static_cast<int32_t>(half);
}

}  // namespace bc6h
}  // namespace texconv
