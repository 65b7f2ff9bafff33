/*
 * Copies FreeImage bitmaps into plain memory in two forms: packed 24-bit rows, and 32-bit rows
 * that keep their pitch. Memory is requested without exceptions, so a failed allocation shows as a
 * null pointer. Both exports pass FALSE for top-down, which puts the bottom row first.
 */
#include "LevelPixels.h"

#include <new>

namespace {

constexpr unsigned kRedMask = 0xFF0000;
constexpr unsigned kGreenMask = 0xFF00;
constexpr unsigned kBlueMask = 0xFF;

}  // namespace

PixelMemory AllocatePixels(size_t size) { return PixelMemory(new (std::nothrow) uint8_t[size]); }

PixelMemory ExportRgbRows(FIBITMAP* image, uint32_t width, uint32_t height)
{
    const size_t pitch = FreeImage_GetPitch(image);
    PixelMemory pixels = AllocatePixels(pitch * height);
    if (!pixels) return nullptr;
    FreeImage_ConvertToRawBits(pixels.get(), image, static_cast<int>(pitch), 24, kRedMask, kGreenMask,
                               kBlueMask, FALSE);

    // Blue-green-red to red-green-blue, dropping the row padding. Each pixel
    // moves to the same or a lower address, so working forwards in place
    // never overwrites a pixel that is still to be read.
    const size_t rowBytes = size_t{width} * 3;
    // With width 2 and a pitch of 8, rowBytes is 6: row 1 moves from offset 8 to 6, and row 0
    // stays where it is.
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* from = pixels.get() + y * pitch;
        uint8_t* to = pixels.get() + y * rowBytes;
        for (size_t x = 0; x < rowBytes; x += 3) {
            // All three bytes are read before any is written, because in row 0 both pointers are
            // the same.
            const uint8_t blue = from[x];
            const uint8_t green = from[x + 1];
            const uint8_t red = from[x + 2];
            to[x] = red;
            to[x + 1] = green;
            to[x + 2] = blue;
        }
    }
    return pixels;
}

Bgra32Level ExportBgra32(FIBITMAP* image, uint32_t height)
{
    Bgra32Level level;
    level.image.reset(FreeImage_ConvertTo32Bits(image));
    // A null image marks a failed conversion; a failed allocation below returns the image with
    // null pixels instead.
    if (!level.image) return level;
    level.pitch = FreeImage_GetPitch(level.image.get());
    level.pixels = AllocatePixels(size_t{level.pitch} * height);
    if (!level.pixels) return level;
    FreeImage_ConvertToRawBits(level.pixels.get(), level.image.get(), static_cast<int>(level.pitch), 32,
                               kRedMask, kGreenMask, kBlueMask, FALSE);
    return level;
}
