// What a caller asks of an image decoded in the confined helper, and the
// one-argument text form in which the request reaches the helper.
#pragma once

#include <cstdint>
#include <string>

// Largest side the helper ever accepts, in pixels; its address space limit
// is sized for an image of kMaxImageSide x kMaxImageSide.
constexpr uint32_t kMaxImageSide = 16384;

// The request's version; the helper refuses any other.
constexpr uint32_t kDecodeRequestVersion = 2;

inline bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }
inline bool SidesWithinLimit(uint32_t width, uint32_t height)
{
    return width <= kMaxImageSide && height <= kMaxImageSide;
}

// The form of the pixels sent back.
enum class PixelLayout : uint32_t {
    // 24-bit RGB (FIT_BITMAP, 24 bpp): anything FreeImage converts to 24
    // bits, and 16-bit grey and float images too (floats clamped to 0..1,
    // NaN as 0). An image that has no such form is refused (NotRgb).
    Rgb24 = 0,
    // The image in its own depth with alpha kept: 8-bit and smaller images
    // (palettised, grey, 24, 32 bits) as 32-bit BGRA (FIT_BITMAP, 32 bpp),
    // 16-bit ones (UINT16 grey, RGB16, RGBA16) as FIT_RGBA16, float ones
    // (FLOAT grey, RGBF, RGBAF) as FIT_RGBAF with every value as stored.
    // Other pixel types (complex, double, 32-bit integer) are refused
    // (UnsupportedType).
    Native = 1,
};

// Which values are read from the file.
enum class SampleValues : uint32_t {
    // As the file stores them (a PNG's gAMA chunk is not applied, PFM rows
    // are put in FreeImage's bottom-up order).
    Stored = 0,
    // As FreeImage's readers give them with their default flags (a PNG with
    // a gAMA chunk gamma-corrected, PFM rows upside down).
    ReaderDefaults = 1,
};

// Each requirement an image fails gives its own status; they are checked in
// this order: sides above maxSide (on the header where the reader can read it
// alone), more than maxPixels pixels, no form of the layout, width then
// height not a power of two, transparency.
struct DecodeRequirements {
    PixelLayout layout = PixelLayout::Native;
    SampleValues values = SampleValues::Stored;
    uint32_t maxSide = kMaxImageSide;  // 1 to kMaxImageSide
    uint64_t maxPixels = UINT64_MAX;   // width * height at most; at least 1
    bool powerOfTwoSides = false;
    // No transparency, judged on the image as loaded: FreeImage's answer,
    // and for 16-bit and float RGBA some alpha below full.
    bool opaque = false;
};

bool operator==(const DecodeRequirements& a, const DecodeRequirements& b);

// Known enumerators and fields within their ranges.
bool AreValidRequirements(const DecodeRequirements& requirements);

// The request argument, for example
// "v2 layout=rgb24 values=reader max-side=16384 max-pixels=1073741823 power-of-two=1 opaque=1".
std::string FormatDecodeRequest(const DecodeRequirements& requirements);

// Reads a request argument. Only the exact form FormatDecodeRequest writes
// for valid requirements is accepted (version, every field once and in order,
// plain decimal numbers); false for anything else.
bool ParseDecodeRequest(const char* text, DecodeRequirements& requirements);
