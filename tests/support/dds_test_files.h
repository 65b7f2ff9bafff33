// Textures with a test pattern per level, their DDS files written through the
// library's DDS module, and image files read back for comparison.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ddstest {

// A FourCC (or swizzle code) as the little-endian word a DDS file stores.
constexpr uint32_t FourCC(const char* code)
{
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

// The little-endian word at a byte offset of a file, read or replaced.
uint32_t GetWord(const std::vector<uint8_t>& bytes, size_t offset);
void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

struct Level {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> data;  // the library's layout for the texture's format
};

struct Texture {
    int32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Level> levels;
};

// Every level max(1, width >> i) by max(1, height >> i) holds its own noisy
// gradient, converted to the format by ConvertTexture.
Texture MakeTexture(int32_t format, uint32_t width, uint32_t height, uint32_t levelCount);

// The texture's DDS file (header from WriteDdsHeader, levels through WriteDdsLevel).
std::vector<uint8_t> WriteDdsBytes(const Texture& texture, uint32_t flags = 0,
                                   const std::vector<uint32_t>& tag = {});

// A texture of any kind: images (faces, layers) x levels x slices, each slice
// with its own pattern, in file order: image by image, level by level.
struct KindTexture {
    int32_t format = 0;
    int32_t kind = 0;  // a DdsKind
    uint32_t width = 0, height = 0, layers = 1, depth = 1, levelCount = 1;
    uint32_t images = 1;       // layers, times 6 for cube maps
    std::vector<Level> slices;  // images * (slices of every level)
};

KindTexture MakeKindTexture(int32_t format, int32_t kind, uint32_t width, uint32_t height, uint32_t layers,
                            uint32_t depth, uint32_t levelCount);

// Where slice `slice` of level `level` of image `image` lies in slices.
size_t SliceIndex(const KindTexture& texture, uint32_t image, uint32_t level, uint32_t slice);

std::vector<uint8_t> WriteDdsBytes(const KindTexture& texture, uint32_t flags = 0);

// Pixels in red, green, blue, alpha order, top row first.
using Pixels = std::vector<std::array<uint8_t, 4>>;

// One level decoded by the library to 8-bit RGBA.
Pixels DecodeLevel(int32_t format, const Level& level);

// An image file as FreeImage loads it, converted to 32 bits, top row first.
struct LoadedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    Pixels pixels;
};
// Throws when the file does not load.
LoadedImage LoadImageFile(const std::string& path);
// Every page of a multi-page TIFF (the mipmap levels as oiiotool writes them).
std::vector<LoadedImage> LoadTiffPages(const std::string& path);

// Saves an image (red, green, blue, alpha, top row first) as a 32-bit PNG.
void SavePng(const std::string& path, uint32_t width, uint32_t height, const Pixels& pixels);

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace ddstest
