// Between FreeImage bitmaps, which hold their bottom row first, and the
// library's textures, which hold their top row first: rows are flipped,
// pixels are copied as they are (32-bit bitmaps and FormatRGBA8 share the
// byte order blue, green, red, alpha; FIT_RGBA16 and FIT_RGBAF share
// FormatRGBA16's and FormatRGBAFloat's red-first order).
#pragma once

#include <cstdint>
#include <memory>

#include "FreeImageHandle.h"
#include "texconv/texconv.h"

// An uncompressed texture with its own memory, rows packed top row first.
struct OwnedTexture {
    std::unique_ptr<uint8_t[]> data;
    TextureDesc desc = {};
};

// The pixels of a 32-bit FIT_BITMAP, FIT_RGBA16 or FIT_RGBAF bitmap as a
// FormatRGBA8, FormatRGBA16 or FormatRGBAFloat texture. With clampToUnit,
// float values are clamped to 0..1 (NaN to 0). Throws std::bad_alloc when
// memory cannot be obtained.
OwnedTexture TopDownTexture(FIBITMAP* bitmap, bool clampToUnit);

// The pixels of an uncompressed texture in another uncompressed format,
// through the library's value mappings; floats are clamped to 0..1 (NaN to
// 0) first when the target is not float, so that they saturate instead of
// wrapping around. Throws std::bad_alloc when memory cannot be obtained.
OwnedTexture ConvertPixels(const TextureDesc& texture, int32_t format);

// A bitmap of the texture's pixels (FormatRGBA8, FormatRGBA16 or
// FormatRGBAFloat, any pitch). Throws std::bad_alloc when FreeImage cannot
// allocate it.
FreeImageHandle BitmapFromTopDownRows(const TextureDesc& texture);

// FormatRGBA8, FormatRGBA16 or FormatRGBAFloat for a bitmap of the kinds above.
int32_t BitmapFormat(FIBITMAP* bitmap);

// Bytes per pixel of the three uncompressed formats.
uint32_t UncompressedPixelBytes(int32_t format);
