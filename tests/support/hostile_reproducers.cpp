/*
 * Builds small image files in memory whose headers, offsets or lengths do not fit the data that
 * follows, each returned as a file name with its bytes. Every one takes its pixels from the same
 * sample, shrunk to 64x64. The JPEG and EXR files are encoded through SaveToMemory and then
 * patched or cut, while the PBM, Sun raster, XBM, DDS and SGI files are assembled field by field.
 * AllHostileReproducers collects the whole set.
 */
#include "hostile_reproducers.h"

#include <FreeImage.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

struct Unloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unloader>;

// Must stay a multiple of 8, because the PBM and XBM writers pack eight pixels into a byte and do
// not handle a partial one. PixelAt also relies on it as the bitmap height.
constexpr uint32_t kSide = 64;

// The sample, 64x64, 24-bit.
Bitmap Sample64()
{
    // SOURCE_DIR has to be a string literal, since it is joined to the path at compile time.
    Bitmap full(FreeImage_Load(FIF_PNG, SOURCE_DIR "/samples/sample.png", 0));
    if (!full) throw std::runtime_error("cannot read samples/sample.png");
    Bitmap small(FreeImage_Rescale(full.get(), kSide, kSide, FILTER_BOX));
    // A failed rescale is passed on as null, so the single check below covers both steps. The
    // 24-bit result is what lets PixelAt step three bytes per pixel.
    Bitmap rgb(small ? FreeImage_ConvertTo24Bits(small.get()) : nullptr);
    if (!rgb) throw std::runtime_error("cannot shrink the sample");
    return rgb;
}

// Red, green, blue of pixel (x, y), y = 0 the top row.
const BYTE* PixelAt(FIBITMAP* image, uint32_t x, uint32_t y)
{
    return FreeImage_GetScanLine(image, static_cast<int>(kSide - 1 - y)) + 3 * x;
}

bool IsBright(FIBITMAP* image, uint32_t x, uint32_t y)
{
    const BYTE* p = PixelAt(image, x, y);
    // Compares the sum with 384 instead of dividing: (128, 128, 128) is just bright, while (255,
    // 128, 0) sums to 383 and is dark.
    return p[FI_RGBA_RED] + p[FI_RGBA_GREEN] + p[FI_RGBA_BLUE] >= 3 * 128;
}

// Writes the highest of the size low bytes first: 474 with size 2 becomes 01 DA.
void AppendBigEndian(ImageBytes& bytes, uint32_t value, int size)
{
    for (int i = size - 1; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void AppendLittleEndian(ImageBytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Append(ImageBytes& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

// The sample's pixels as rows of bits, most significant bit first, 1 for dark (PBM).
void AppendDarkBits(ImageBytes& bytes, FIBITMAP* image)
{
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; x += 8) {
            uint8_t byte = 0;
            // The leftmost pixel goes into bit 7, so a byte where only that pixel is dark is 0x80.
            // Each row takes 8 bytes and the image 512.
            for (uint32_t bit = 0; bit < 8; ++bit) byte |= (IsBright(image, x + bit, y) ? 0 : 1) << (7 - bit);
            bytes.push_back(byte);
        }
    }
}

// The stated sides affect the header alone; the data length and the pixels remain those of a 64x64
// image.
HostileFile SunRasterWithSides(const std::string& name, uint32_t width, uint32_t height)
{
    const Bitmap sample = Sample64();
    ImageBytes bytes;
    AppendBigEndian(bytes, 0x59A66A95, 4);  // magic
    AppendBigEndian(bytes, width, 4);
    AppendBigEndian(bytes, height, 4);
    AppendBigEndian(bytes, 24, 4);                     // depth
    AppendBigEndian(bytes, kSide * kSide * 3, 4);      // data length
    AppendBigEndian(bytes, 3, 4);                      // type: RGB order
    AppendBigEndian(bytes, 0, 4);                      // no colour map
    AppendBigEndian(bytes, 0, 4);
    // A row is 192 bytes, an even number, so the format's padding to 16 bits adds nothing.
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            const BYTE* p = PixelAt(sample.get(), x, y);
            bytes.insert(bytes.end(), {p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]});
        }
    }
    return {name, bytes};
}

}  // namespace

HostileFile JpegWithExifIfd0AtOffsetZero()
{
    // The temporary bitmap lives until the end of this full expression, so the raw pointer stays
    // valid during the encoding.
    ImageBytes jpeg = SaveToMemory(Sample64().get(), FIF_JPEG);
    // Right after the start marker: APP1, length 22, "Exif\0\0", a big-endian
    // TIFF header whose first IFD is at offset 0, padding.
    ImageBytes exif = {0xFF, 0xE1, 0x00, 0x16};
    // The explicit length of 10 keeps the embedded zero bytes, at which a plain C string would
    // end.
    Append(exif, std::string("Exif\0\0MM\0*", 10));
    // The first four zeros are the IFD offset and the other six the padding. With the 2 length
    // bytes and the 10 above, this makes the stated 22.
    exif.insert(exif.end(), 10, 0);
    // Position 2 is just behind the two-byte start marker, so this segment comes before those the
    // encoder wrote.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    return {"exif_ifd0_offset0.jpg", jpeg};
}

HostileFile PbmWithWidth4294967295()
{
    ImageBytes bytes;
    // The width is the largest 32-bit unsigned value; in 32-bit arithmetic, rounding it up to
    // whole bytes with width + 7 wraps to 6.
    Append(bytes, "P4\n4294967295 64\n");
    AppendDarkBits(bytes, Sample64().get());
    return {"width_4294967295.pbm", bytes};
}

// Read as a signed 32-bit number, this height is -1.
HostileFile SunRasterWithHeightFFFFFFFF() { return SunRasterWithSides("height_ffffffff.ras", kSide, 0xFFFFFFFF); }

HostileFile SunRasterWithWidthFFFFFFFF() { return SunRasterWithSides("width_ffffffff.ras", 0xFFFFFFFF, kSide); }

HostileFile XbmCutAfter200Bytes()
{
    const Bitmap sample = Sample64();
    std::string text = "#define sample64_width 64\n#define sample64_height 64\nstatic char sample64_bits[] = {\n";
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; x += 8) {
            unsigned byte = 0;  // least significant bit first, 1 for dark
            // The bit order is the reverse of the PBM one: a dark leftmost pixel alone gives 0x01.
            for (uint32_t bit = 0; bit < 8; ++bit) byte |= (IsBright(sample.get(), x + bit, y) ? 0u : 1u) << bit;
            // Each item is six characters plus the terminator, which fits in 8.
            char item[8];
            std::snprintf(item, sizeof item, "0x%02X, ", byte);
            text += item;
        }
        text += "\n";
    }
    text += "};\n";
    ImageBytes bytes(text.begin(), text.end());
    // The text before the values takes 85 characters and each row 49, so the cut falls in the
    // third of 64 rows, with no closing brace.
    bytes.resize(200);
    return {"truncated_200.xbm", bytes};
}

HostileFile ExrCutAfter80Bytes()
{
    const Bitmap sample = Sample64();
    // EXR stores floating-point channels, so the 24-bit sample is converted before it is saved.
    Bitmap floats(FreeImage_ConvertToRGBF(sample.get()));
    if (!floats) throw std::runtime_error("cannot make a float sample");
    ImageBytes bytes = SaveToMemory(floats.get(), FIF_EXR);
    // 80 bytes end inside the header, whose required attributes alone take more.
    bytes.resize(80);
    return {"truncated_80.exr", bytes};
}

HostileFile ProgressiveJpegDeclaring32768()
{
    ImageBytes jpeg = SaveToMemory(Sample64().get(), FIF_JPEG, JPEG_PROGRESSIVE);
    // 32768 still fits the 16-bit fields and states 2^30 pixels, while the compressed data remains
    // that of 64x64.
    SetJpegSides(jpeg, 32768, 32768);
    return {"progressive_32768x32768.jpg", jpeg};
}

HostileFile DdsDeclaring32768()
{
    ImageBytes bytes;
    Append(bytes, "DDS ");
    // The first field is the header size without the magic: 7 words here, 11 reserved, 8 of pixel
    // format and 5 closing ones are 31 words, or 124 bytes. Height precedes width, which matters
    // if the two are ever made different.
    for (uint32_t field : {124u, 0x1007u, 32768u, 32768u, 0u, 0u, 0u}) AppendLittleEndian(bytes, field);
    for (int i = 0; i < 11; ++i) AppendLittleEndian(bytes, 0);
    // Pixel format: RGB with alpha, 32 bits, its masks.
    for (uint32_t field : {32u, 0x41u, 0u, 32u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
        AppendLittleEndian(bytes, field);
    }
    for (uint32_t field : {0x1000u, 0u, 0u, 0u, 0u}) AppendLittleEndian(bytes, field);
    const Bitmap sample = Sample64();
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            const BYTE* p = PixelAt(sample.get(), x, y);
            // The order follows from the masks: in a little-endian word blue is the lowest byte
            // and alpha the highest.
            bytes.insert(bytes.end(), {p[FI_RGBA_BLUE], p[FI_RGBA_GREEN], p[FI_RGBA_RED], 0xFF});
        }
    }
    return {"huge_32768x32768.dds", bytes};
}

HostileFile SgiDeclaring65535()
{
    ImageBytes bytes;
    AppendBigEndian(bytes, 474, 2);  // magic
    bytes.push_back(0);              // stored verbatim
    bytes.push_back(1);              // one byte per channel
    AppendBigEndian(bytes, 3, 2);    // dimensions
    // 65535 is the largest side these 16-bit fields can state.
    AppendBigEndian(bytes, 65535, 2);
    AppendBigEndian(bytes, 65535, 2);
    AppendBigEndian(bytes, 3, 2);    // channels
    AppendBigEndian(bytes, 0, 4);    // minimum and maximum value
    AppendBigEndian(bytes, 255, 4);
    // Pixel data starts at byte 512, so the header is filled up with zeros to exactly that size.
    bytes.resize(512, 0);            // name, colour map and padding
    const Bitmap sample = Sample64();
    // Channels are stored as whole planes, each from the bottom row up, hence the flipped y.
    for (int channel : {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE}) {
        for (uint32_t y = 0; y < kSide; ++y) {
            for (uint32_t x = 0; x < kSide; ++x) bytes.push_back(PixelAt(sample.get(), x, kSide - 1 - y)[channel]);
        }
    }
    return {"huge_65535x65535.sgi", bytes};
}

// Each function loads the sample afresh, and an exception from one of them means no list is
// returned at all.
std::vector<HostileFile> AllHostileReproducers()
{
    return {JpegWithExifIfd0AtOffsetZero(), PbmWithWidth4294967295(), SunRasterWithHeightFFFFFFFF(),
            SunRasterWithWidthFFFFFFFF(),   XbmCutAfter200Bytes(),    ExrCutAfter80Bytes(),
            ProgressiveJpegDeclaring32768(), DdsDeclaring32768(),     SgiDeclaring65535()};
}
