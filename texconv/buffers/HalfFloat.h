// IEEE binary16 ("half") values and their conversion to and from 32-bit
// floats. Float to half rounds to nearest, ties to even; magnitudes beyond
// the largest half (65504, after rounding) become infinity, as GPUs store
// them; NaN stays NaN with the top bits of its payload. Half to float is exact.
#pragma once

#include <cstdint>
#include <cstring>

namespace texconv {

inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float BitsToFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline uint16_t FloatToHalf(float value)
{
    const uint32_t bits = FloatBits(value);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    if (exponent == 0xFFu) {
        if (mantissa == 0) return static_cast<uint16_t>(sign | 0x7C00u);
        // Quiet NaN; the payload's top bits survive.
        return static_cast<uint16_t>(sign | 0x7E00u | (mantissa >> 13));
    }
    const int32_t halfExponent = static_cast<int32_t>(exponent) - 127 + 15;
    if (halfExponent >= 31) return static_cast<uint16_t>(sign | 0x7C00u);
    uint32_t half;
    uint32_t rest;
    uint32_t tie;
    if (halfExponent > 0) {
        half = (static_cast<uint32_t>(halfExponent) << 10) | (mantissa >> 13);
        rest = mantissa & 0x1FFFu;
        tie = 0x1000u;
    } else {
        // Below 2^-25 everything rounds to zero; 2^-25 itself is a tie that
        // goes to the even zero.
        if (halfExponent < -10) return static_cast<uint16_t>(sign);
        const uint32_t significand = mantissa | 0x800000u;
        const uint32_t shift = static_cast<uint32_t>(14 - halfExponent);
        half = significand >> shift;
        rest = significand & ((1u << shift) - 1u);
        tie = 1u << (shift - 1u);
    }
    // A carry out of the mantissa moves to the next exponent, up to infinity.
    if (rest > tie || (rest == tie && (half & 1u) != 0)) ++half;
    return static_cast<uint16_t>(sign | half);
}

inline float HalfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0x1Fu) return BitsToFloat(sign | 0x7F800000u | (mantissa << 13));
    if (exponent != 0) return BitsToFloat(sign | ((exponent + 112u) << 23) | (mantissa << 13));
    if (mantissa == 0) return BitsToFloat(sign);
    // Subnormal: normalise into the float's wider exponent range.
    uint32_t floatExponent = 113;
    while ((mantissa & 0x400u) == 0) {
        mantissa <<= 1;
        --floatExponent;
    }
    return BitsToFloat(sign | (floatExponent << 23) | ((mantissa & 0x3FFu) << 13));
}

}  // namespace texconv
