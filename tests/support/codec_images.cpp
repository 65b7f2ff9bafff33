#include "tests/support/codec_images.h"

#include <cstring>

namespace codectest {

namespace {

uint8_t Clamp(int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// Small deterministic generator (xorshift32).
uint32_t Next(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

Image SmoothImage(uint32_t width, uint32_t height)
{
    Image image{width, height, std::vector<std::array<uint8_t, 4>>(width * height)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            image.At(x, y) = {Clamp(static_cast<int>(20 + 200 * x / (width + 1))),
                              Clamp(static_cast<int>(40 + 180 * y / (height + 1))),
                              Clamp(static_cast<int>(230 - 100 * (x + y) / (width + height))),
                              Clamp(static_cast<int>(255 - 150 * (x + 2 * y) / (width + 2 * height)))};
        }
    }
    return image;
}

Image NoisyImage(uint32_t width, uint32_t height, uint32_t seed)
{
    Image image = SmoothImage(width, height);
    uint32_t state = seed * 2654435761u + 1;
    for (auto& pixel : image.pixels) {
        for (auto& channel : pixel) {
            channel = Clamp(channel + static_cast<int>(Next(state) % 81) - 40);
        }
    }
    return image;
}

Image FlatImage(uint32_t width, uint32_t height, std::array<uint8_t, 4> rgba)
{
    return Image{width, height, std::vector<std::array<uint8_t, 4>>(width * height, rgba)};
}

Image ReplicateEdges(const Image& image)
{
    // Source index of each position within a 4x4 area, by the number of valid entries.
    static const uint32_t kFrom[5][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 2, 0}, {0, 1, 2, 3}};
    const uint32_t width = (image.width + 3) / 4 * 4;
    const uint32_t height = (image.height + 3) / 4 * 4;
    Image padded{width, height, std::vector<std::array<uint8_t, 4>>(width * height)};
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t areaY = y / 4 * 4;
        const uint32_t rows = image.height - areaY < 4 ? image.height - areaY : 4;
        const uint32_t fromY = areaY + kFrom[rows][y % 4];
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t areaX = x / 4 * 4;
            const uint32_t columns = image.width - areaX < 4 ? image.width - areaX : 4;
            padded.At(x, y) = image.At(areaX + kFrom[columns][x % 4], fromY);
        }
    }
    return padded;
}

uint32_t BytesPerPixel(int32_t format)
{
    static const uint32_t kBytes[] = {4, 8, 16};
    return kBytes[format];
}

bool IsBlockFormat(int32_t format) { return format >= FormatBC1 && format <= FormatBC7; }

uint32_t BlockBytes(int32_t format) { return format == FormatBC1 || format == FormatBC4 ? 8 : 16; }

std::vector<uint8_t> ToMemory(const Image& image, int32_t format, uint32_t pitch, uint8_t fill)
{
    const uint32_t bpp = BytesPerPixel(format);
    const uint32_t rowBytes = pitch != 0 ? pitch : image.width * bpp;
    std::vector<uint8_t> memory(size_t{rowBytes} * image.height, fill);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const auto& p = image.At(x, y);
            uint8_t* out = memory.data() + size_t{y} * rowBytes + size_t{x} * bpp;
            if (format == FormatRGBA8) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = p[3];
            } else if (format == FormatRGBA16) {
                for (int c = 0; c < 4; ++c) {
                    const uint16_t wide = static_cast<uint16_t>(p[c] * 257);
                    std::memcpy(out + 2 * c, &wide, 2);
                }
            } else {
                for (int c = 0; c < 4; ++c) {
                    const float value = p[c] / 255.0f;
                    std::memcpy(out + 4 * c, &value, 4);
                }
            }
        }
    }
    return memory;
}

Values FromMemory(const std::vector<uint8_t>& memory, uint32_t width, uint32_t height, int32_t format,
                  uint32_t pitch)
{
    const uint32_t bpp = BytesPerPixel(format);
    const uint32_t rowBytes = pitch != 0 ? pitch : width * bpp;
    Values values(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* in = memory.data() + size_t{y} * rowBytes + size_t{x} * bpp;
            auto& v = values[size_t{y} * width + x];
            if (format == FormatRGBA8) {
                v = {double(in[2]), double(in[1]), double(in[0]), double(in[3])};
            } else if (format == FormatRGBA16) {
                for (int c = 0; c < 4; ++c) {
                    uint16_t wide;
                    std::memcpy(&wide, in + 2 * c, 2);
                    v[c] = wide / 257.0;
                }
            } else {
                for (int c = 0; c < 4; ++c) {
                    float value;
                    std::memcpy(&value, in + 4 * c, 4);
                    v[c] = value * 255.0;
                }
            }
        }
    }
    return values;
}

Values ToValues(const Image& image)
{
    Values values(image.pixels.size());
    for (size_t i = 0; i < values.size(); ++i) {
        for (int c = 0; c < 4; ++c) values[i][c] = image.pixels[i][c];
    }
    return values;
}

TextureDesc Describe(uint32_t width, uint32_t height, int32_t format, std::vector<uint8_t>& memory,
                     uint32_t pitch)
{
    TextureDesc desc{};
    desc.StructSize = sizeof(TextureDesc);
    desc.Width = width;
    desc.Height = height;
    desc.Pitch = pitch;
    desc.Format = format;
    desc.DataSize = static_cast<uint32_t>(memory.size());
    desc.Data = memory.data();
    return desc;
}

std::vector<uint8_t> TextureMemory(uint32_t width, uint32_t height, int32_t format, uint32_t pitch,
                                   uint8_t fill)
{
    TextureDesc desc{};
    desc.StructSize = sizeof(TextureDesc);
    desc.Width = width;
    desc.Height = height;
    desc.Pitch = pitch;
    desc.Format = format;
    return std::vector<uint8_t>(GetTextureDataSize(&desc), fill);
}

ConvertResult CompressImage(const Image& image, int32_t sourceFormat, int32_t blockFormat,
                            std::vector<uint8_t>& blocks)
{
    std::vector<uint8_t> memory = ToMemory(image, sourceFormat);
    blocks = TextureMemory(image.width, image.height, blockFormat);
    const TextureDesc source = Describe(image.width, image.height, sourceFormat, memory);
    const TextureDesc destination = Describe(image.width, image.height, blockFormat, blocks);
    return ConvertTexture(&source, &destination, nullptr, nullptr, 0, 0);
}

ConvertResult DecompressBlocks(std::vector<uint8_t>& blocks, uint32_t width, uint32_t height,
                               int32_t blockFormat, int32_t targetFormat, std::vector<uint8_t>& memory)
{
    memory = TextureMemory(width, height, targetFormat);
    const TextureDesc source = Describe(width, height, blockFormat, blocks);
    const TextureDesc destination = Describe(width, height, targetFormat, memory);
    return ConvertTexture(&source, &destination, nullptr, nullptr, 0, 0);
}

}  // namespace codectest
