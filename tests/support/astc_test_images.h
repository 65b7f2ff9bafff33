// ASTC test material: HDR pictures, encoding and decoding through
// ConvertTexture, .astc files, and float image files for astcenc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "texconv/texconv.h"

namespace astctest {

// Red-first float pixels, four per pixel, top row first.
using FloatPixels = std::vector<float>;

// Colour from 0.25 to about 25 (smooth, with a broad bright spot), alpha a
// 0..1 ramp, or with hdrAlpha a ramp from 0.5 to 8.5 the other way.
FloatPixels HdrImage(uint32_t width, uint32_t height, bool hdrAlpha = false);

// ConvertTexture of packed memory in an uncompressed format (rgba16f too) to an ASTC
// format; the result goes to *result (the blocks are empty unless ConvertOk).
std::vector<uint8_t> Encode(const void* pixels, int32_t pixelFormat, uint32_t width, uint32_t height,
                            int32_t astcFormat, int32_t quality, ConvertResult* result);
// The blocks decoded to packed memory of an uncompressed format.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& blocks, uint32_t width, uint32_t height,
                            int32_t astcFormat, int32_t pixelFormat, ConvertResult* result);

// The .astc file of packed blocks, header from WriteAstcFileHeader.
std::vector<uint8_t> AstcFileBytes(int32_t astcFormat, uint32_t width, uint32_t height,
                                   const std::vector<uint8_t>& blocks);

// Float image files through FreeImage (OpenEXR for astcenc's HDR modes).
void SaveFloatImage(const std::string& path, uint32_t width, uint32_t height, const FloatPixels& pixels);
FloatPixels LoadFloatImage(const std::string& path, uint32_t* width, uint32_t* height);

}  // namespace astctest
