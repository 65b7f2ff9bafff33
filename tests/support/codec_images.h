// Test images and texture memory for the codec and conversion tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "texconv/texconv.h"

namespace codectest {

// An image with 8-bit channels in red, green, blue, alpha order, row-major.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::array<uint8_t, 4>> pixels;

    std::array<uint8_t, 4>& At(uint32_t x, uint32_t y) { return pixels[y * width + x]; }
    const std::array<uint8_t, 4>& At(uint32_t x, uint32_t y) const { return pixels[y * width + x]; }
};

// Every channel a different slow gradient.
Image SmoothImage(uint32_t width, uint32_t height);
// A gradient with strong independent noise per channel (deterministic).
Image NoisyImage(uint32_t width, uint32_t height, uint32_t seed);
// Every pixel the same.
Image FlatImage(uint32_t width, uint32_t height, std::array<uint8_t, 4> rgba);
// The image padded to multiples of 4 by the pixel buffers' edge replication:
// per row [p0 p0 p0 p0], [p0 p1 p1 p0] or [p0 p1 p2 p0] for 1, 2 or 3 valid
// columns of a 4x4 area, and the same for rows.
Image ReplicateEdges(const Image& image);

// Bytes per pixel of an uncompressed format (0, 1 or 2).
uint32_t BytesPerPixel(int32_t format);
bool IsBlockFormat(int32_t format);
// Bytes per 4x4 block of a block format.
uint32_t BlockBytes(int32_t format);

// Texture memory of an uncompressed format: bytes blue, green, red, alpha;
// 16-bit values b * 257 red first; floats b / 255 red first. Rows are
// `pitch` bytes apart (0: packed); padding bytes hold `fill`.
std::vector<uint8_t> ToMemory(const Image& image, int32_t format, uint32_t pitch = 0, uint8_t fill = 0);

// Channel values in 8-bit units (red, green, blue, alpha) read from texture
// memory of an uncompressed format.
using Values = std::vector<std::array<double, 4>>;
Values FromMemory(const std::vector<uint8_t>& memory, uint32_t width, uint32_t height, int32_t format,
                  uint32_t pitch = 0);
Values ToValues(const Image& image);

// A description of memory; DataSize is the memory's size.
TextureDesc Describe(uint32_t width, uint32_t height, int32_t format, std::vector<uint8_t>& memory,
                     uint32_t pitch = 0);
// Memory of GetTextureDataSize bytes for a texture, filled with `fill`.
std::vector<uint8_t> TextureMemory(uint32_t width, uint32_t height, int32_t format, uint32_t pitch = 0,
                                   uint8_t fill = 0);

// Compresses an image held in an uncompressed format into a block format.
// Returns the ConvertTexture result; blocks receives the compressed memory.
ConvertResult CompressImage(const Image& image, int32_t sourceFormat, int32_t blockFormat,
                            std::vector<uint8_t>& blocks);
// Decompresses blocks into an uncompressed format.
ConvertResult DecompressBlocks(std::vector<uint8_t>& blocks, uint32_t width, uint32_t height,
                               int32_t blockFormat, int32_t targetFormat, std::vector<uint8_t>& memory);

}  // namespace codectest
