// Every pixel of a bitmap of any of the three types `texconv convert` holds
// (32-bit FIT_BITMAP, FIT_RGBA16, FIT_RGBAF) as four values in 0..1.
#pragma once

#include <FreeImage.h>

#include <cmath>

// The four channels of a pixel, red first, in 0..1 (floats as they are).
struct Rgba {
    float value[4];
};

template <typename Pixel, typename Step>
inline void ForEachPixelOf(FIBITMAP* bitmap, Step step)
{
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    for (unsigned y = 0; y < height; ++y) {
        Pixel* row = reinterpret_cast<Pixel*>(FreeImage_GetScanLine(bitmap, static_cast<int>(y)));
        for (unsigned x = 0; x < width; ++x) step(row[x]);
    }
}

// Runs step(Rgba&) on every pixel of any of the three bitmap types, values
// converted to 0..1 and back (8-bit and 16-bit values rounded).
template <typename Step>
inline void ForEachRgba(FIBITMAP* bitmap, Step step)
{
    switch (FreeImage_GetImageType(bitmap)) {
    case FIT_RGBAF:
        ForEachPixelOf<FIRGBAF>(bitmap, [&](FIRGBAF& p) {
            Rgba v{{p.red, p.green, p.blue, p.alpha}};
            step(v);
            p.red = v.value[0];
            p.green = v.value[1];
            p.blue = v.value[2];
            p.alpha = v.value[3];
        });
        return;
    case FIT_RGBA16:
        ForEachPixelOf<FIRGBA16>(bitmap, [&](FIRGBA16& p) {
            Rgba v{{p.red / 65535.0f, p.green / 65535.0f, p.blue / 65535.0f, p.alpha / 65535.0f}};
            step(v);
            auto word = [](float f) { return static_cast<WORD>(std::lround(std::fmin(std::fmax(f, 0.0f), 1.0f) * 65535.0f)); };
            p.red = word(v.value[0]);
            p.green = word(v.value[1]);
            p.blue = word(v.value[2]);
            p.alpha = word(v.value[3]);
        });
        return;
    default:
        ForEachPixelOf<RGBQUAD>(bitmap, [&](RGBQUAD& p) {
            Rgba v{{p.rgbRed / 255.0f, p.rgbGreen / 255.0f, p.rgbBlue / 255.0f, p.rgbReserved / 255.0f}};
            step(v);
            auto byte = [](float f) { return static_cast<BYTE>(std::lround(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f)); };
            p.rgbRed = byte(v.value[0]);
            p.rgbGreen = byte(v.value[1]);
            p.rgbBlue = byte(v.value[2]);
            p.rgbReserved = byte(v.value[3]);
        });
        return;
    }
}

