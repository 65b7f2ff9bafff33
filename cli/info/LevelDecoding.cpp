#include "LevelDecoding.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "texconv/texconv.h"

RgbaImage DecodeTextureLevel(int32_t format, uint32_t width, uint32_t height, const uint8_t* data, size_t size)
{
    RgbaImage image(width, height);
    const TextureDesc source = {sizeof(TextureDesc), width, height, 0, format,
                                static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX)),
                                const_cast<uint8_t*>(data)};
    const TextureDesc target = {sizeof(TextureDesc), width, height, 0, FormatRGBA8,
                                static_cast<uint32_t>(image.pixels.size()), image.pixels.data()};
    const ConvertResult result = ConvertTexture(&source, &target, nullptr, nullptr, 0, 0);
    if (result != ConvertOk) {
        throw std::runtime_error("cannot decode a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " level (texconv result " + std::to_string(result) + ")");
    }
    // Blue, green, red, alpha to red, green, blue, alpha.
    for (size_t i = 0; i < image.pixels.size(); i += 4) std::swap(image.pixels[i], image.pixels[i + 2]);
    return image;
}

RgbaImage DecodeMipbakeLevel(const MipbakeFile& file, size_t index, const uint8_t* fileData)
{
    const MipbakeLevel& level = file.levels.at(index);
    const uint8_t* data = fileData + level.offset;
    RgbaImage image;
    if (file.content == MipbakeContent::Bc1) {
        // Bottom-up block rows with bottom-up rows inside each block are
        // the blocks of the upside-down picture.
        image = DecodeTextureLevel(FormatBC1, level.width, level.height, data, level.size);
    } else {
        image = RgbaImage(level.width, level.height);
        for (size_t p = 0; p < size_t{level.width} * level.height; ++p) {
            std::copy(data + p * 3, data + p * 3 + 3, image.pixels.data() + p * 4);
            image.pixels[p * 4 + 3] = 255;
        }
    }
    FlipRows(image);
    return image;
}

void FlipRows(RgbaImage& image)
{
    const size_t rowBytes = size_t{image.width} * 4;
    for (uint32_t top = 0, bottom = image.height; top + 1 < bottom; ++top, --bottom) {
        std::swap_ranges(image.At(0, top), image.At(0, top) + rowBytes, image.At(0, bottom - 1));
    }
}
