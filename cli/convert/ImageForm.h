// The pixel forms FreeImage's writers take, and a decoded level in each: an
// image format that cannot hold the level as decoded gets the nearest form
// it writes (fewer or more channels, another depth, a palette, one bit).
#pragma once

#include <FreeImage.h>

#include <vector>

#include "ImageChannels.h"

enum class ImageForm {
    Grey8,      // 8-bit greyscale (palette of greys)
    Grey16,     // FIT_UINT16
    GreyFloat,  // FIT_FLOAT
    Rgb8,       // 24-bit
    Rgb16,      // FIT_RGB16
    RgbFloat,   // FIT_RGBF
    Rgba8,      // 32-bit
    Rgba16,     // FIT_RGBA16
    RgbaFloat,  // FIT_RGBAF
    Palette8,   // 8-bit, colours quantised (alpha: one transparent entry)
    Bilevel,    // 1-bit black and white
};

// The forms for a level held in `depth` (FormatRGBA8, FormatRGBA16 or
// FormatRGBAFloat) that presents `channels`, nearest first: its channels in
// its depth, then in the other depths (8-bit: 16-bit, then float; 16-bit:
// float, then 8-bit; float: 16-bit, then 8-bit); then other channels (grey:
// RGB, RGBA; RGB: RGBA, then alpha-free; RGBA: RGB), a palette (colour
// only), greyscale, and one bit last.
std::vector<ImageForm> FormsToTry(ImageChannels channels, int32_t depth);

// Whether FreeImage's writer of `format` says it takes the form.
bool WritesForm(FREE_IMAGE_FORMAT format, ImageForm form);

// The level's pixels (alpha already as presented) as a bitmap of the form.
// Grey forms of a grey level take its red; of a colour level, its luminance.
// Floats are clamped to 0..1 (NaN to 0) when narrowed. Throws std::bad_alloc.
FreeImageHandle InForm(const OwnedTexture& level, ImageChannels channels, ImageForm form);
