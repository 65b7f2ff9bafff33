/*
 * Makes PNG test images from per-pixel functions, computes reference levels with FreeImage, and
 * splits the tool's output files into parts. The savers allocate a bitmap, fill it through
 * TopDownRow so that callers count rows from the top, and save it. The two reference functions
 * share LoadLevel and read scanlines upwards from 0, so their rows come out bottom first, as those
 * of BottomUpRgb do. Bitmaps are held by unique_ptr, so a throw after a failed FreeImage call
 * still frees them.
 */
#include "mipbake_images.h"

#include <FreeImage.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

struct Unloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, Unloader>;

// Only 32-bit bitmaps get explicit channel masks; the 8-bit and 24-bit ones use FreeImage's
// defaults.
Bitmap Allocate(uint32_t width, uint32_t height, int bpp)
{
    Bitmap bitmap(bpp == 32 ? FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 32,
                                                 FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK)
                            : FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), bpp));
    if (!bitmap) throw std::runtime_error("FreeImage_Allocate failed");
    return bitmap;
}

void Save(FIBITMAP* bitmap, const std::string& path)
{
    if (!FreeImage_Save(FIF_PNG, bitmap, path.c_str(), 0)) throw std::runtime_error("cannot save " + path);
}

// FreeImage keeps scanline 0 at the bottom.
BYTE* TopDownRow(FIBITMAP* bitmap, uint32_t height, uint32_t y)
{
    return FreeImage_GetScanLine(bitmap, static_cast<int>(height - 1 - y));
}

// Goes through 24 bits first, so alpha in the file does not reach the level, not even when bpp is
// 32. A level of another size is rescaled directly from the full-size image, not from the level
// before it.
Bitmap LoadLevel(const std::string& path, int filter, uint32_t width, uint32_t height, int bpp)
{
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    Bitmap loaded(FreeImage_Load(format, path.c_str(), 0));
    if (!loaded) throw std::runtime_error("cannot load " + path);
    Bitmap base(FreeImage_ConvertTo24Bits(loaded.get()));
    if (!base) throw std::runtime_error("cannot convert " + path);
    Bitmap level;
    if (FreeImage_GetWidth(base.get()) == width && FreeImage_GetHeight(base.get()) == height) {
        level = std::move(base);
    } else {
        level.reset(FreeImage_Rescale(base.get(), static_cast<int>(width), static_cast<int>(height),
                                      static_cast<FREE_IMAGE_FILTER>(filter)));
        if (!level) throw std::runtime_error("cannot rescale " + path);
    }
    // The conversion runs before reset frees the old bitmap. It may give null, which
    // ReferenceBgraLevel checks for.
    if (bpp == 32) level.reset(FreeImage_ConvertTo32Bits(level.get()));
    return level;
}

// Little-endian: bytes 20 01 00 00 (hex) give 0x120. The caller makes sure that four bytes are
// left at offset.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 | uint32_t{bytes[offset + 2]} << 16 |
           uint32_t{bytes[offset + 3]} << 24;
}

}  // namespace

Rgb8 DetailedPattern(uint32_t x, uint32_t y)
{
    // The casts keep the low 8 bits. Pixel (10, 3) has red 370 + 33 + 5 = 408, stored as 152,
    // green 50 ^ 69 = 119, and blue 210 + 39 + 200 = 449, stored as 193.
    return {static_cast<uint8_t>(x * 37 + y * 11 + 5), static_cast<uint8_t>((x * 5) ^ (y * 23)),
            static_cast<uint8_t>(x * y * 7 + 13 * y + 200)};
}

void SaveRgbPng(const std::string& path, uint32_t width, uint32_t height, const PixelFunction& pixel)
{
    Bitmap bitmap = Allocate(width, height, 24);
    for (uint32_t y = 0; y < height; ++y) {
        BYTE* row = TopDownRow(bitmap.get(), height, y);
        for (uint32_t x = 0; x < width; ++x) {
            const Rgb8 c = pixel(x, y);
            // The FI_RGBA constants are byte positions within a pixel, which depend on the
            // platform's channel order.
            row[x * 3 + FI_RGBA_RED] = c.r;
            row[x * 3 + FI_RGBA_GREEN] = c.g;
            row[x * 3 + FI_RGBA_BLUE] = c.b;
        }
    }
    Save(bitmap.get(), path);
}

void SaveRgbaPng(const std::string& path, uint32_t width, uint32_t height, const PixelFunction& pixel,
                 const AlphaFunction& alpha)
{
    Bitmap bitmap = Allocate(width, height, 32);
    for (uint32_t y = 0; y < height; ++y) {
        BYTE* row = TopDownRow(bitmap.get(), height, y);
        for (uint32_t x = 0; x < width; ++x) {
            const Rgb8 c = pixel(x, y);
            row[x * 4 + FI_RGBA_RED] = c.r;
            row[x * 4 + FI_RGBA_GREEN] = c.g;
            row[x * 4 + FI_RGBA_BLUE] = c.b;
            row[x * 4 + FI_RGBA_ALPHA] = alpha(x, y);
        }
    }
    Save(bitmap.get(), path);
}

void SavePalettisedPng(const std::string& path, uint32_t width, uint32_t height,
                       const std::vector<Rgb8>& palette,
                       const std::function<uint8_t(uint32_t, uint32_t)>& index,
                       const std::vector<uint8_t>& transparency)
{
    Bitmap bitmap = Allocate(width, height, 8);
    RGBQUAD* entries = FreeImage_GetPalette(bitmap.get());
    // An 8-bit bitmap has 256 palette entries, so further colours are ignored; with fewer, the
    // remaining entries keep what FreeImage put there.
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
        entries[i].rgbRed = palette[i].r;
        entries[i].rgbGreen = palette[i].g;
        entries[i].rgbBlue = palette[i].b;
    }
    for (uint32_t y = 0; y < height; ++y) {
        BYTE* row = TopDownRow(bitmap.get(), height, y);
        for (uint32_t x = 0; x < width; ++x) row[x] = index(x, y);
    }
    if (!transparency.empty()) {
        // FreeImage takes a non-const table, hence the copy.
        std::vector<uint8_t> table(transparency);
        FreeImage_SetTransparencyTable(bitmap.get(), table.data(), static_cast<int>(table.size()));
    }
    Save(bitmap.get(), path);
}

std::vector<uint8_t> BottomUpRgb(uint32_t width, uint32_t height, const PixelFunction& pixel)
{
    std::vector<uint8_t> rows;
    // Widened first so that the product is not computed in 32 bits.
    rows.reserve(size_t{width} * height * 3);
    for (uint32_t row = 0; row < height; ++row) {
        // With height 4, output row 0 is image row 3 and output row 3 is image row 0.
        const uint32_t y = height - 1 - row;
        for (uint32_t x = 0; x < width; ++x) {
            const Rgb8 c = pixel(x, y);
            rows.insert(rows.end(), {c.r, c.g, c.b});
        }
    }
    return rows;
}

std::vector<uint8_t> ReferenceRgbLevel(const std::string& path, int filter, uint32_t width, uint32_t height)
{
    Bitmap level = LoadLevel(path, filter, width, height, 24);
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < height; ++y) {
        // Scanline 0 is already the bottom row, so no flip is needed. Copying pixel by pixel
        // leaves out the padding that aligns scanlines to 4 bytes: a row 3 pixels wide has 9 bytes
        // of pixels in a 12-byte scanline.
        const BYTE* line = FreeImage_GetScanLine(level.get(), static_cast<int>(y));
        for (uint32_t x = 0; x < width; ++x) {
            rows.insert(rows.end(), {line[x * 3 + FI_RGBA_RED], line[x * 3 + FI_RGBA_GREEN],
                                     line[x * 3 + FI_RGBA_BLUE]});
        }
    }
    return rows;
}

std::vector<uint8_t> ReferenceBgraLevel(const std::string& path, int filter, uint32_t width, uint32_t height)
{
    Bitmap level = LoadLevel(path, filter, width, height, 32);
    if (!level) throw std::runtime_error("cannot convert to 32 bits");
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < height; ++y) {
        const BYTE* line = FreeImage_GetScanLine(level.get(), static_cast<int>(y));
        // At 4 bytes per pixel a scanline has no padding within this length, so it is copied
        // whole.
        pixels.insert(pixels.end(), line, line + size_t{width} * 4);
    }
    return pixels;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path)
{
    struct stat info;
    // lstat does not follow symbolic links, so a link whose target is gone still counts as
    // existing.
    return lstat(path.c_str(), &info) == 0;
}

// Stops at the first part that does not fit and returns what was read so far with wellFormed
// false. The magic and the other header fields are stored, not checked.
MbakFile ParseMbakFile(const std::vector<uint8_t>& bytes)
{
    MbakFile file;
    if (bytes.size() < 32) return file;
    file.magic = U32At(bytes, 0);
    file.one = U32At(bytes, 4);
    file.width = U32At(bytes, 8);
    file.height = U32At(bytes, 12);
    file.levelCount = U32At(bytes, 16);
    file.flags = U32At(bytes, 20);
    file.contentCode = U32At(bytes, 24);
    file.dataOffset = U32At(bytes, 28);
    size_t offset = 32;
    for (uint32_t i = 0; i < file.levelCount; ++i) {
        // offset stays at or below the size, so the subtraction cannot wrap. Comparing against the
        // bytes left also keeps a huge size field from overflowing a sum.
        if (bytes.size() - offset < 4) return file;
        const uint32_t size = U32At(bytes, offset);
        offset += 4;
        if (bytes.size() - offset < size) return file;
        file.levels.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
        offset += size;
    }
    // One level of 12 bytes needs 32 + 4 + 12 = 48 bytes; a file of 49 has a byte left over and is
    // not well formed.
    file.wellFormed = offset == bytes.size();
    return file;
}
