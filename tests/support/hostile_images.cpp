/*
 * Encodes bitmaps into memory with FreeImage and overwrites the width and height in the encoded
 * headers, so that a file can state sides its pixel data does not have. EncodeImage draws a
 * pattern and passes it to SaveToMemory; the editors for PNG, BMP, Targa and JPEG then change such
 * bytes in place and keep their length.
 */
#include "hostile_images.h"

#include <memory>
#include <stdexcept>

#include "mipbake_images.h"

namespace {

struct Unloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
struct MemoryCloser {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

void PutBigEndian(ImageBytes& bytes, size_t offset, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
}

// Only the low size bytes of the value are stored, so 65536 written with size 2 becomes 0.
void PutLittleEndian(ImageBytes& bytes, size_t offset, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The mask is all ones when the low bit is set and zero otherwise, which applies the
        // polynomial without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace

// bpp must be 8 or 24, because anything but 8 is written as three bytes per pixel.
ImageBytes EncodeImage(FREE_IMAGE_FORMAT format, uint32_t width, uint32_t height, int bpp)
{
    std::unique_ptr<FIBITMAP, Unloader> image(
        FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), bpp));
    if (!image) throw std::runtime_error("FreeImage_Allocate failed");
    if (bpp == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(image.get());
        // Pixels of an 8-bit bitmap are palette indices; this ramp makes each index its own grey
        // level.
        for (int i = 0; i < 256; ++i) palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = BYTE(i);
    }
    for (uint32_t y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(image.get(), static_cast<int>(height - 1 - y));
        for (uint32_t x = 0; x < width; ++x) {
            const Rgb8 c = DetailedPattern(x, y);
            if (bpp == 8) {
                row[x] = static_cast<BYTE>((c.r + c.g + c.b) / 3);
            } else {
                row[3 * x + FI_RGBA_RED] = c.r;
                row[3 * x + FI_RGBA_GREEN] = c.g;
                row[3 * x + FI_RGBA_BLUE] = c.b;
            }
        }
    }
    return SaveToMemory(image.get(), format);
}

ImageBytes SaveToMemory(FIBITMAP* image, FREE_IMAGE_FORMAT format, int flags)
{
    std::unique_ptr<FIMEMORY, MemoryCloser> memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(format, image, memory.get(), flags)) {
        throw std::runtime_error("cannot encode the image");
    }
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    // The acquired pointer refers to memory the stream owns, so the bytes are copied out before
    // the stream closes on return.
    return ImageBytes(data, data + size);
}

void SetPngSides(ImageBytes& png, uint32_t width, uint32_t height)
{
    // Signature (8), then IHDR: length (4), type (4), width, height, ..., CRC of type and data.
    if (png.size() < 33 || AsString(ImageBytes(png.begin() + 12, png.begin() + 16)) != "IHDR") {
        throw std::runtime_error("no IHDR chunk");
    }
    PutBigEndian(png, 16, width, 4);
    PutBigEndian(png, 20, height, 4);
    // The CRC covers the 4 type bytes and 13 data bytes from offset 12, so it must be computed
    // after both sides are written.
    PutBigEndian(png, 29, Crc32(png.data() + 12, 17), 4);
}

void SetBmpSides(ImageBytes& bmp, uint32_t width, uint32_t height)
{
    // 26 bytes reach exactly to the end of the height field at offset 22.
    if (bmp.size() < 26 || bmp[0] != 'B' || bmp[1] != 'M') throw std::runtime_error("not a BMP");
    PutLittleEndian(bmp, 18, width, 4);
    PutLittleEndian(bmp, 22, height, 4);
}

void SetTargaSides(ImageBytes& tga, uint32_t width, uint32_t height)
{
    if (tga.size() < 18) throw std::runtime_error("not a Targa file");
    PutLittleEndian(tga, 12, width, 2);
    PutLittleEndian(tga, 14, height, 2);
}

void SetJpegSides(ImageBytes& jpeg, uint32_t width, uint32_t height)
{
    // Markers from the start: FF xx, then a big-endian length that counts itself.
    size_t at = 2;
    // The bound keeps the last byte touched below, at + 8, inside the data.
    while (at + 9 < jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        // C4, C8 and CC lie in the SOF range but are not frame headers.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Height comes before width here, after the marker, the length and one precision byte.
            PutBigEndian(jpeg, at + 5, height, 2);
            PutBigEndian(jpeg, at + 7, width, 2);
            return;
        }
        // The length excludes the two marker bytes: a segment at 2 with length 16 leads to 20.
        at += 2 + (size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
    }
    throw std::runtime_error("no SOF marker");
}

std::string AsString(const ImageBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
