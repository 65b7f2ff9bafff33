// Images for the benchmarks and comparison programs: loading through
// FreeImage, a procedural image with detail at every scale, tiling, saving.
// Pixels are 8-bit in texconv's byte pixel order (blue, green, red, alpha),
// rows top first, packed without gaps.
#pragma once

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct BenchImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bgra;

    uint8_t* Pixel(uint32_t x, uint32_t y) { return &bgra[(size_t(y) * width + x) * 4]; }
    const uint8_t* Pixel(uint32_t x, uint32_t y) const { return &bgra[(size_t(y) * width + x) * 4]; }
    size_t PixelCount() const { return size_t(width) * height; }
};

// Byte offsets of the channels inside one byte-order pixel.
constexpr int kBlue = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;
constexpr int kAlpha = 3;

inline std::string& LastFreeImageMessage()
{
    static std::string message;
    return message;
}

inline void RememberFreeImageMessage(FREE_IMAGE_FORMAT, const char* message)
{
    LastFreeImageMessage() = message ? message : "";
}

// Loads any image FreeImage reads as 8-bit BGRA. On failure returns false and
// leaves a reason in `error`.
inline bool LoadImageBgra(const std::string& path, BenchImage& out, std::string& error)
{
    FreeImage_SetOutputMessage(RememberFreeImageMessage);
    LastFreeImageMessage().clear();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) {
        format = FreeImage_GetFIFFromFilename(path.c_str());
    }
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
        error = "unknown or unreadable file type";
        return false;
    }
    FIBITMAP* loaded = FreeImage_Load(format, path.c_str(), 0);
    if (!loaded) {
        error = LastFreeImageMessage().empty() ? "FreeImage could not load it" : LastFreeImageMessage();
        return false;
    }
    FIBITMAP* converted = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    if (!converted) {
        error = "FreeImage could not convert it to 32 bits";
        return false;
    }
    out.width = FreeImage_GetWidth(converted);
    out.height = FreeImage_GetHeight(converted);
    out.bgra.assign(out.PixelCount() * 4, 0);
    FreeImage_ConvertToRawBits(out.bgra.data(), converted, int(out.width * 4), 32,
                               FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
    FreeImage_Unload(converted);
    return true;
}

// Saves as PNG (alpha dropped when `withAlpha` is false).
inline bool SaveImagePng(const BenchImage& image, const std::string& path, bool withAlpha)
{
    const int bpp = withAlpha ? 32 : 24;
    FIBITMAP* dib = FreeImage_Allocate(int(image.width), int(image.height), bpp);
    if (!dib) {
        return false;
    }
    const int bytesPerPixel = bpp / 8;
    for (uint32_t y = 0; y < image.height; ++y) {
        // FreeImage stores rows bottom first.
        uint8_t* row = FreeImage_GetScanLine(dib, int(image.height - 1 - y));
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            uint8_t* q = row + size_t(x) * bytesPerPixel;
            q[FI_RGBA_BLUE] = p[kBlue];
            q[FI_RGBA_GREEN] = p[kGreen];
            q[FI_RGBA_RED] = p[kRed];
            if (withAlpha) {
                q[FI_RGBA_ALPHA] = p[kAlpha];
            }
        }
    }
    const bool saved = FreeImage_Save(FIF_PNG, dib, path.c_str(), PNG_Z_BEST_SPEED) != 0;
    FreeImage_Unload(dib);
    return saved;
}

// Repeats (or crops) `source` to fill width x height.
inline BenchImage TileImage(const BenchImage& source, uint32_t width, uint32_t height)
{
    BenchImage tiled;
    tiled.width = width;
    tiled.height = height;
    tiled.bgra.resize(tiled.PixelCount() * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = source.Pixel(x % source.width, y % source.height);
            std::copy(p, p + 4, tiled.Pixel(x, y));
        }
    }
    return tiled;
}

namespace detail {

inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Smoothly interpolated lattice noise in [0, 1].
inline double ValueNoise(double x, double y, uint32_t seed)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const uint32_t ix = uint32_t(int64_t(fx));
    const uint32_t iy = uint32_t(int64_t(fy));
    double tx = x - fx;
    double ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double scale = 1.0 / 4294967295.0;
    const double a = Hash(ix, iy, seed) * scale;
    const double b = Hash(ix + 1, iy, seed) * scale;
    const double c = Hash(ix, iy + 1, seed) * scale;
    const double d = Hash(ix + 1, iy + 1, seed) * scale;
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Sum of octaves from a feature size of `period` pixels down to 2 pixels.
inline double Fractal(double x, double y, double period, uint32_t seed)
{
    double sum = 0;
    double weight = 0;
    double amplitude = 1;
    for (double p = period; p >= 2; p /= 2, amplitude *= 0.6) {
        sum += amplitude * ValueNoise(x / p, y / p, seed++);
        weight += amplitude;
    }
    return sum / weight;
}

inline uint8_t ToByte(double v)
{
    return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

} // namespace detail

// A deterministic image with the kinds of content textures have: smooth
// gradients, multi-scale noise, hard-edged shapes, thin lines, flat areas and
// saturated colours. Alpha is 255.
inline BenchImage MakeProceduralImage(uint32_t width, uint32_t height)
{
    BenchImage image;
    image.width = width;
    image.height = height;
    image.bgra.resize(image.PixelCount() * 4);
    const double pi = 3.14159265358979323846;
    const double size = double(std::max(width, height));
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const double u = x / size;
            const double v = y / size;
            const double n1 = detail::Fractal(x, y, size / 8, 1);
            const double n2 = detail::Fractal(x, y, 64, 50);
            double r = 0.25 + 0.5 * u + 0.35 * (n1 - 0.5);
            double g = 0.2 + 0.6 * n2;
            double b = 0.8 - 0.6 * v + 0.3 * (n1 - 0.5);
            // Concentric rings that get finer towards the edge.
            const double dx = u - 0.5;
            const double dy = v - 0.5;
            const double ring = std::sin(2 * pi * (dx * dx + dy * dy) * 60.0);
            r += 0.12 * ring;
            b -= 0.12 * ring;
            // Bricks: a hard-edged pattern with mortar lines and per-brick tint.
            const uint32_t brickH = 24;
            const uint32_t row = y / brickH;
            const uint32_t brickW = 48;
            const uint32_t shifted = x + (row % 2) * (brickW / 2);
            const uint32_t column = shifted / brickW;
            const bool mortar = (y % brickH) < 2 || (shifted % brickW) < 2;
            if (u > 0.55 && v > 0.55) {
                const double tint = (detail::Hash(column, row, 7) & 255) / 255.0;
                if (mortar) {
                    r = g = b = 0.8;
                } else {
                    r = 0.55 + 0.25 * tint + 0.15 * (n2 - 0.5);
                    g = 0.25 + 0.1 * tint + 0.15 * (n2 - 0.5);
                    b = 0.15 + 0.05 * tint;
                }
            }
            // Flat saturated patches and a checkerboard of one-pixel detail.
            if (u < 0.2 && v > 0.8) {
                const int patch = int(u * 20) + int(v * 20);
                r = (patch % 3 == 0) ? 1.0 : 0.0;
                g = (patch % 3 == 1) ? 1.0 : 0.0;
                b = (patch % 3 == 2) ? 1.0 : 0.0;
            }
            if (u > 0.8 && v < 0.15) {
                const double c = ((x ^ y) & 1) ? 0.9 : 0.1;
                r = g = b = c;
            }
            // Thin diagonal lines over everything.
            if ((x + 2 * y) % 97 == 0) {
                r = g = b = 0.05;
            }
            uint8_t* p = image.Pixel(x, y);
            p[kBlue] = detail::ToByte(b);
            p[kGreen] = detail::ToByte(g);
            p[kRed] = detail::ToByte(r);
            p[kAlpha] = 255;
        }
    }
    return image;
}

// samples/sample.png tiled to side x side, or the procedural image (with a
// note on standard error) when the sample cannot be loaded.
inline BenchImage SampleOrProceduralImage(const std::string& sourceDir, uint32_t side)
{
    BenchImage sample;
    std::string error;
    if (LoadImageBgra(sourceDir + "/samples/sample.png", sample, error)) return TileImage(sample, side, side);
    std::fprintf(stderr, "samples/sample.png not loaded (%s); using a procedural image\n", error.c_str());
    return MakeProceduralImage(side, side);
}

} // namespace bench
