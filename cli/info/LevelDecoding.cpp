#include "LevelDecoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "HighDynamicRange.h"
#include "MipbakeLevelTexture.h"
#include "texconv/texconv.h"

namespace {

// Bytes blue, green, red, alpha to red, green, blue, alpha.
void SwapRedAndBlue(RgbaImage& image)
{
    for (size_t i = 0; i < image.pixels.size(); i += 4) std::swap(image.pixels[i], image.pixels[i + 2]);
}

}  // namespace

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
    const TextureDesc source = {sizeof(TextureDesc), width, height, 0, format,
                                static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX)),
                                const_cast<uint8_t*>(data)};
    const TextureDesc target = {sizeof(TextureDesc), width, height, 0, FormatRGBAFloat,
                                static_cast<uint32_t>(image.pixels.size() * sizeof(float)),
                                reinterpret_cast<uint8_t*>(image.pixels.data())};
    const ConvertResult result = ConvertTexture(&source, &target, nullptr, nullptr, 0, 0);
    if (result != ConvertOk) {
        throw std::runtime_error("cannot decode a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " level (texconv result " + std::to_string(result) + ")");
    }
    return image;
}

bool IsMeasuredAsHighDynamicRange(int32_t format)
{
    return format == FormatRGBAFloat || IsHighDynamicRangeFormat(format);
}

RgbaImage DecodeMipbakeLevel(const MipbakeFile& file, size_t index, const uint8_t* fileData)
{
    const OwnedTexture texture = DecodeMipbakeLevelTexture(file, index, fileData);
    RgbaImage image;
    image.width = texture.desc.Width;
    image.height = texture.desc.Height;
    image.pixels.assign(texture.data.get(), texture.data.get() + texture.desc.DataSize);
    SwapRedAndBlue(image);
    return image;
}

void ClampFloatLevel(std::vector<uint8_t>& level)
{
    for (size_t i = 0; i + 4 <= level.size(); i += 4) {
        float value;
        std::memcpy(&value, level.data() + i, 4);
        value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
        std::memcpy(level.data() + i, &value, 4);
    }
}
