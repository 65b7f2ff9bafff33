// Element conversions between the four value types a buffer exchanges:
// U8 (full scale 255), U16 (65535), F32 and F64 (1.0). Out-of-range floats
// are not clamped: their integer results keep only the low 8 or 16 bits.
#pragma once

#include <cstdint>
#include <type_traits>

#include "texconv/buffers/TruncateToInt.h"

namespace texconv {

// The single-precision numbers nearest 1/255 (bits 0x3B808081, exactly
// 8421505 * 2^-31) and 1/65535 (bits 0x37800080, exactly 65537 * 2^-32).
// Scaling by them keeps 255 and 65535 at exactly 1.0f.
constexpr float kByteToUnit = 0x1.010102p-8f;
constexpr float kWordToUnit = 0x1.0001p-16f;

inline void ConvertValue(uint8_t from, double& to) { to = from * static_cast<double>(kByteToUnit); }
inline void ConvertValue(uint8_t from, float& to) { to = static_cast<float>(from * static_cast<double>(kByteToUnit)); }
inline void ConvertValue(uint8_t from, uint16_t& to) { to = static_cast<uint16_t>(from * 257u); }

inline void ConvertValue(uint16_t from, double& to) { to = from * static_cast<double>(kWordToUnit); }
inline void ConvertValue(uint16_t from, float& to) { to = static_cast<float>(from * static_cast<double>(kWordToUnit)); }
// Rounds on the low byte; 0xFF80 and above would give 256 and are capped.
inline void ConvertValue(uint16_t from, uint8_t& to)
{
    const uint32_t rounded = (from >> 8) + ((from & 0xFFu) >= 128u ? 1u : 0u);
    to = static_cast<uint8_t>(rounded > 255u ? 255u : rounded);
}

inline void ConvertValue(double from, float& to) { to = static_cast<float>(from); }
inline void ConvertValue(double from, uint16_t& to) { to = static_cast<uint16_t>(TruncateToInt(from * 65535.0 + 0.5)); }
inline void ConvertValue(double from, uint8_t& to) { to = static_cast<uint8_t>(TruncateToInt(from * 255.0 + 0.5)); }

// A float's value times 255 or 65535 is exact in double.
inline void ConvertValue(float from, double& to) { to = from; }
inline void ConvertValue(float from, uint16_t& to) { ConvertValue(static_cast<double>(from), to); }
inline void ConvertValue(float from, uint8_t& to) { ConvertValue(static_cast<double>(from), to); }

// 8-bit pixel arrays hold blue, green, red, alpha; every other type red,
// green, blue, alpha. Converting a pixel array between U8 and another type
// therefore exchanges values 0 and 2 of each pixel.
template <class From, class To>
constexpr bool kExchangesPixelOrder = std::is_same_v<From, uint8_t> != std::is_same_v<To, uint8_t>;

// Converts a 16-value channel array.
template <class From, class To>
void ConvertChannelValues(const From* from, To* to)
{
    for (int i = 0; i < 16; ++i) ConvertValue(from[i], to[i]);
}

// Converts a 64-value pixel array, reordering each pixel when the pixel
// order of the two types differs.
template <class From, class To>
void ConvertPixelValues(const From* from, To* to)
{
    for (int p = 0; p < 64; p += 4) {
        if constexpr (kExchangesPixelOrder<From, To>) {
            ConvertValue(from[p + 2], to[p + 0]);
            ConvertValue(from[p + 1], to[p + 1]);
            ConvertValue(from[p + 0], to[p + 2]);
            ConvertValue(from[p + 3], to[p + 3]);
        } else {
            for (int k = 0; k < 4; ++k) ConvertValue(from[p + k], to[p + k]);
        }
    }
}

}  // namespace texconv
