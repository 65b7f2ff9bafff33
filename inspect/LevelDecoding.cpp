#include "LevelDecoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "HighDynamicRange.h"
#include "texconv/texconv.h"

namespace {

// Bytes blue, green, red, alpha to red, green, blue, alpha.
void SwapRedAndBlue(RgbaImage& image)
{
    for (size_t i = 0; i < image.pixels.size(); i += 4) std::swap(image.pixels[i], image.pixels[i + 2]);
}

// Decodes a level into `into`, which holds `intoSize` bytes of `intoFormat`.
void DecodeInto(int32_t format, uint32_t width, uint32_t height, const uint8_t* data, size_t size,
                int32_t intoFormat, uint8_t* into, size_t intoSize)
{
    const TextureDesc source = {sizeof(TextureDesc), width, height, 0, format,
                                static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX)),
                                const_cast<uint8_t*>(data)};
    const TextureDesc target = {sizeof(TextureDesc), width, height, 0, intoFormat,
                                static_cast<uint32_t>(std::min<size_t>(intoSize, UINT32_MAX)), into};
    const ConvertResult result = ConvertTexture(&source, &target, nullptr, nullptr, 0, 0);
    if (result != ConvertOk) {
        throw std::runtime_error("cannot decode a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " level (texconv result " + std::to_string(result) + ")");
    }
}

}  // namespace

RgbaImage DecodeTextureLevel(int32_t format, uint32_t width, uint32_t height, const uint8_t* data, size_t size)
{
    RgbaImage image(width, height);
    DecodeInto(format, width, height, data, size, FormatRGBA8, image.pixels.data(), image.pixels.size());
    SwapRedAndBlue(image);
    return image;
}

FloatImage DecodeTextureLevelFloat(int32_t format, uint32_t width, uint32_t height, const uint8_t* data,
                                   size_t size)
{
    FloatImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t{width} * height * 4);
    DecodeInto(format, width, height, data, size, FormatRGBAFloat, reinterpret_cast<uint8_t*>(image.pixels.data()),
               image.pixels.size() * sizeof(float));
    return image;
}

bool IsMeasuredAsHighDynamicRange(int32_t format)
{
    return format == FormatRGBAFloat || IsHighDynamicRangeFormat(format);
}
