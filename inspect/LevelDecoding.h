// Turning stored texture levels into RgbaImage pictures, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FloatImage.h"
#include "RgbaImage.h"

// One level of a texture in any texconv format (rows from the top), decoded
// by the library. Throws std::runtime_error when the library refuses it.
RgbaImage DecodeTextureLevel(int32_t format, uint32_t width, uint32_t height, const uint8_t* data, size_t size);

// The same as floats (rgba32f), values beyond 0..1 kept.
FloatImage DecodeTextureLevelFloat(int32_t format, uint32_t width, uint32_t height, const uint8_t* data,
                                   size_t size);

// True for the formats whose levels inspection measures in high dynamic
// range figures: rgba32f, rgba16f, BC6H and the HDR kinds of ASTC.
bool IsMeasuredAsHighDynamicRange(int32_t format);
