// Whole-texture compression and decoding through texconv's public call.
#pragma once

#include "texconv/texconv.h"

#include <cstdint>
#include <vector>

namespace bench {

inline TextureDesc DescribeTexture(uint32_t width, uint32_t height, TextureFormat format, uint8_t* data,
                                   uint32_t dataSize)
{
    TextureDesc desc{};
    desc.StructSize = sizeof(TextureDesc);
    desc.Width = width;
    desc.Height = height;
    desc.Pitch = 0;
    desc.Format = format;
    desc.Data = data;
    desc.DataSize = dataSize;
    return desc;
}

// Bytes a packed texture of this size and format occupies.
inline uint32_t TextureBytes(uint32_t width, uint32_t height, TextureFormat format)
{
    const TextureDesc desc = DescribeTexture(width, height, format, nullptr, 0);
    return GetTextureDataSize(&desc);
}

// Options of one compression level, defaults otherwise.
inline ConvertOptions QualityOptions(ConvertQuality quality)
{
    ConvertOptions options{};
    options.StructSize = sizeof(ConvertOptions);
    options.Quality = quality;
    return options;
}

// Converts between two packed textures of the same size; `out` is resized to fit.
inline ConvertResult ConvertPacked(uint32_t width, uint32_t height, TextureFormat fromFormat,
                                   const uint8_t* from, TextureFormat toFormat, std::vector<uint8_t>& out,
                                   const ConvertOptions* options = nullptr)
{
    const uint32_t fromBytes = TextureBytes(width, height, fromFormat);
    out.resize(TextureBytes(width, height, toFormat));
    const TextureDesc source =
        DescribeTexture(width, height, fromFormat, const_cast<uint8_t*>(from), fromBytes);
    const TextureDesc destination =
        DescribeTexture(width, height, toFormat, out.data(), uint32_t(out.size()));
    return ConvertTexture(&source, &destination, options, nullptr, 0, 0);
}

inline const char* ConvertResultName(ConvertResult result)
{
    switch (result) {
    case ConvertOk: return "ConvertOk";
    case ConvertCancelled: return "ConvertCancelled";
    case ConvertBadSource: return "ConvertBadSource";
    case ConvertBadTarget: return "ConvertBadTarget";
    case ConvertBadSourceFormat: return "ConvertBadSourceFormat";
    case ConvertBadTargetFormat: return "ConvertBadTargetFormat";
    case ConvertSizeMismatch: return "ConvertSizeMismatch";
    case ConvertUnsupported: return "ConvertUnsupported";
    case ConvertFailed: return "ConvertFailed";
    }
    return "unknown result";
}

} // namespace bench
