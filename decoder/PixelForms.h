// Conversions the helper makes itself where FreeImage's own would lose
// information: FreeImage 3.18 clamps float pixels to 0..1 when it widens
// grey or RGB floats to RGBAF, and has no 24-bit form of float or 16-bit
// grey images.
#pragma once

#include <FreeImage.h>

// FIT_FLOAT (grey) or FIT_RGBF as FIT_RGBAF, every value kept as it is
// (alpha 1); null for other types or when memory runs out.
FIBITMAP* WidenToRgbaFloat(FIBITMAP* image);

// Any image FreeImage can make 24-bit RGB, and besides 16-bit grey and
// float images (FIT_FLOAT, FIT_RGBF, FIT_RGBAF: each value clamped to 0..1,
// NaN as 0, then scaled to 0..255 and rounded); null when there is none.
FIBITMAP* ConvertTo24BitRgb(FIBITMAP* image);

// Whether the image has transparency: for 16-bit and float RGBA, some
// pixel's alpha below full (65535, 1.0); otherwise FreeImage's answer.
bool IsTransparentImage(FIBITMAP* image);
