// Test images for mipbake, written with FreeImage, and readers of its output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgb8 {
    uint8_t r, g, b;
};

// Colour of pixel (x, y), y = 0 being the top row of the image.
using PixelFunction = std::function<Rgb8(uint32_t x, uint32_t y)>;
// Alpha of pixel (x, y), y = 0 at the top.
using AlphaFunction = std::function<uint8_t(uint32_t x, uint32_t y)>;

// A pattern in which neighbouring pixels and rows differ in every channel.
Rgb8 DetailedPattern(uint32_t x, uint32_t y);

// Each writes a PNG; they throw std::runtime_error when FreeImage fails.
void SaveRgbPng(const std::string& path, uint32_t width, uint32_t height, const PixelFunction& pixel);
void SaveRgbaPng(const std::string& path, uint32_t width, uint32_t height, const PixelFunction& pixel,
                 const AlphaFunction& alpha);
// 8-bit palettised; palette entry i is palette[i], pixel(x, y) gives the index.
void SavePalettisedPng(const std::string& path, uint32_t width, uint32_t height,
                       const std::vector<Rgb8>& palette,
                       const std::function<uint8_t(uint32_t, uint32_t)>& index,
                       const std::vector<uint8_t>& transparency = {});

// The rows of an image, bottom row first, packed, red-green-blue per pixel.
std::vector<uint8_t> BottomUpRgb(uint32_t width, uint32_t height, const PixelFunction& pixel);

// Reference for level (width x height) of the image at path: loaded and made
// 24-bit with FreeImage, rescaled from full size with the filter unless the
// size is the full size. Bottom-up rows, red-green-blue, packed.
std::vector<uint8_t> ReferenceRgbLevel(const std::string& path, int filter, uint32_t width, uint32_t height);
// The same level as 32-bit pixels (blue, green, red, alpha), bottom-up, packed.
std::vector<uint8_t> ReferenceBgraLevel(const std::string& path, int filter, uint32_t width, uint32_t height);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// One .mbu or .mbc file, split into its parts.
struct MbakFile {
    bool wellFormed = false;  // header, record and every announced level present, nothing after
    uint32_t magic = 0, one = 0, width = 0, height = 0, levelCount = 0, flags = 0;
    uint32_t contentCode = 0, dataOffset = 0;
    std::vector<std::vector<uint8_t>> levels;
};

MbakFile ParseMbakFile(const std::vector<uint8_t>& bytes);
