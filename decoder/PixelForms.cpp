/*
 * Converts pixels row by row into newly allocated bitmaps that the caller must unload; the source
 * image is neither changed nor freed. Both float conversions go through ForEachFloatPixel, which
 * presents grey, RGB and RGBA rows alike as four values, so they differ only in what they store:
 * rounded bytes without alpha, or the floats themselves. The transparency test scans the alpha
 * values of 16-bit and float RGBA images and stops at the first one below full.
 */
#include "PixelForms.h"

#include <cstdint>

namespace {

// The values of a float image's pixel: 1 (grey), 3 or 4 of them.
unsigned FloatsPerPixel(FREE_IMAGE_TYPE type)
{
    switch (type) {
    case FIT_FLOAT: return 1;
    case FIT_RGBF: return 3;
    case FIT_RGBAF: return 4;
    default: return 0;
    }
}

BYTE FloatToByte(float value)
{
    // Written as a negation so that NaN, which fails every comparison, ends up here as 0 and never
    // reaches the cast below.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    // Adding 0.5 before the cast truncates rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and
    // 0.001 gives 0.755, so 0.
    return static_cast<BYTE>(value * 255.0f + 0.5f);
}

// Calls pixel(x, red, green, blue, alpha) for every pixel of row y of a float image.
template <typename PixelProc>
void ForEachFloatPixel(FIBITMAP* image, unsigned y, PixelProc pixel)
{
    // Callers must pass a float image: for other types the count is 0 and the pointer would never
    // advance.
    const unsigned count = FloatsPerPixel(FreeImage_GetImageType(image));
    const float* values = reinterpret_cast<const float*>(FreeImage_GetScanLine(image, static_cast<int>(y)));
    for (unsigned x = 0; x < FreeImage_GetWidth(image); ++x, values += count) {
        if (count == 1) {
            // Grey has one value per pixel, so it is repeated for the three colours; reading
            // values[1] would take the next pixel's.
            pixel(x, values[0], values[0], values[0], 1.0f);
        } else {
            pixel(x, values[0], values[1], values[2], count == 4 ? values[3] : 1.0f);
        }
    }
}

FIBITMAP* FloatTo24Bits(FIBITMAP* image)
{
    const unsigned width = FreeImage_GetWidth(image);
    const unsigned height = FreeImage_GetHeight(image);
    FIBITMAP* converted = FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24,
                                             FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    if (converted == nullptr) return nullptr;
    for (unsigned y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(converted, static_cast<int>(y));
        ForEachFloatPixel(image, y, [row](unsigned x, float red, float green, float blue, float) {
            // The FI_RGBA constants give each colour's byte position in FreeImage's platform
            // order, which is BGR on little-endian machines.
            row[x * 3 + FI_RGBA_RED] = FloatToByte(red);
            row[x * 3 + FI_RGBA_GREEN] = FloatToByte(green);
            row[x * 3 + FI_RGBA_BLUE] = FloatToByte(blue);
        });
    }
    return converted;
}

FIBITMAP* Grey16To24Bits(FIBITMAP* image)
{
    // Goes through 48-bit RGB because there is no direct step; for a moment source, intermediate
    // and result are all in memory.
    FIBITMAP* wide = FreeImage_ConvertToRGB16(image);
    if (wide == nullptr) return nullptr;
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(wide);
    FreeImage_Unload(wide);
    return converted;
}

// True as soon as one pixel fails the opaque test; a fully opaque image costs a complete scan.
template <typename Pixel, typename Opaque>
bool AnyPixelNot(FIBITMAP* image, Opaque opaque)
{
    for (unsigned y = 0; y < FreeImage_GetHeight(image); ++y) {
        const Pixel* row = reinterpret_cast<const Pixel*>(FreeImage_GetScanLine(image, static_cast<int>(y)));
        for (unsigned x = 0; x < FreeImage_GetWidth(image); ++x) {
            if (!opaque(row[x])) return true;
        }
    }
    return false;
}

}  // namespace

FIBITMAP* WidenToRgbaFloat(FIBITMAP* image)
{
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image);
    if (type != FIT_FLOAT && type != FIT_RGBF) return nullptr;
    const unsigned height = FreeImage_GetHeight(image);
    FIBITMAP* widened = FreeImage_AllocateT(FIT_RGBAF, static_cast<int>(FreeImage_GetWidth(image)),
                                            static_cast<int>(height));
    if (widened == nullptr) return nullptr;
    for (unsigned y = 0; y < height; ++y) {
        FIRGBAF* row = reinterpret_cast<FIRGBAF*>(FreeImage_GetScanLine(widened, static_cast<int>(y)));
        ForEachFloatPixel(image, y, [row](unsigned x, float red, float green, float blue, float alpha) {
            row[x] = FIRGBAF{red, green, blue, alpha};
        });
    }
    return widened;
}

FIBITMAP* ConvertTo24BitRgb(FIBITMAP* image)
{
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image);
    // Float types have to be caught before the fallback at the end, which cannot convert them.
    if (FloatsPerPixel(type) != 0) return FloatTo24Bits(image);
    if (type == FIT_UINT16) return Grey16To24Bits(image);
    return FreeImage_ConvertTo24Bits(image);
}

bool IsTransparentImage(FIBITMAP* image)
{
    switch (FreeImage_GetImageType(image)) {
    case FIT_RGBA16:
        return AnyPixelNot<FIRGBA16>(image, [](const FIRGBA16& pixel) { return pixel.alpha == 0xFFFF; });
    case FIT_RGBAF:
        // Alpha above 1.0 counts as opaque, while a NaN alpha fails the comparison and counts as
        // transparent.
        return AnyPixelNot<FIRGBAF>(image, [](const FIRGBAF& pixel) { return pixel.alpha >= 1.0f; });
    default:
        return FreeImage_IsTransparent(image) != FALSE;
    }
}
