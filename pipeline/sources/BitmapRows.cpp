#include "BitmapRows.h"

#include <cstring>
#include <new>

namespace {

float ClampToUnit(float value) { return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f; }

}  // namespace

int32_t BitmapFormat(FIBITMAP* bitmap)
{
    switch (FreeImage_GetImageType(bitmap)) {
    case FIT_RGBA16: return FormatRGBA16;
    case FIT_RGBAF: return FormatRGBAFloat;
    default: return FormatRGBA8;
    }
}

uint32_t UncompressedPixelBytes(int32_t format)
{
    return format == FormatRGBAFloat ? 16 : format == FormatRGBA16 ? 8 : 4;
}

OwnedTexture TopDownTexture(FIBITMAP* bitmap, bool clampToUnit)
{
    const uint32_t width = FreeImage_GetWidth(bitmap);
    const uint32_t height = FreeImage_GetHeight(bitmap);
    const int32_t format = BitmapFormat(bitmap);
    const size_t rowBytes = size_t{width} * UncompressedPixelBytes(format);
    OwnedTexture texture;
    texture.data.reset(new uint8_t[rowBytes * height]);
    texture.desc = {sizeof(TextureDesc), width, height, 0, format, static_cast<uint32_t>(rowBytes * height),
                    texture.data.get()};
    for (uint32_t y = 0; y < height; ++y) {
        const BYTE* from = FreeImage_GetScanLine(bitmap, static_cast<int>(height - 1 - y));
        uint8_t* to = texture.data.get() + y * rowBytes;
        if (format == FormatRGBAFloat && clampToUnit) {
            const float* values = reinterpret_cast<const float*>(from);
            float* clamped = reinterpret_cast<float*>(to);
            for (size_t i = 0; i < size_t{width} * 4; ++i) clamped[i] = ClampToUnit(values[i]);
        } else {
            std::memcpy(to, from, rowBytes);
        }
    }
    return texture;
}

OwnedTexture ConvertPixels(const TextureDesc& texture, int32_t format)
{
    OwnedTexture clamped;
    const TextureDesc* from = &texture;
    if (texture.Format == FormatRGBAFloat && format != FormatRGBAFloat) {
        clamped.data.reset(new uint8_t[texture.DataSize]);
        clamped.desc = texture;
        clamped.desc.Data = clamped.data.get();
        const size_t rowValues = size_t{texture.Width} * 4;
        const size_t pitch = texture.Pitch != 0 ? texture.Pitch : rowValues * sizeof(float);
        for (uint32_t y = 0; y < texture.Height; ++y) {
            const float* values = reinterpret_cast<const float*>(texture.Data + y * pitch);
            float* to = reinterpret_cast<float*>(clamped.data.get() + y * pitch);
            for (size_t i = 0; i < rowValues; ++i) to[i] = ClampToUnit(values[i]);
        }
        from = &clamped.desc;
    }
    OwnedTexture converted;
    converted.desc = {sizeof(TextureDesc), texture.Width, texture.Height, 0, format, 0, nullptr};
    converted.desc.DataSize = GetTextureDataSize(&converted.desc);
    converted.data.reset(new uint8_t[converted.desc.DataSize]);
    converted.desc.Data = converted.data.get();
    if (ConvertTexture(from, &converted.desc, nullptr, nullptr, 0, 0) != ConvertOk) throw std::bad_alloc();
    return converted;
}

FreeImageHandle BitmapFromTopDownRows(const TextureDesc& texture)
{
    const int width = static_cast<int>(texture.Width);
    const int height = static_cast<int>(texture.Height);
    FreeImageHandle bitmap;
    switch (texture.Format) {
    case FormatRGBA16: bitmap.reset(FreeImage_AllocateT(FIT_RGBA16, width, height)); break;
    case FormatRGBAFloat: bitmap.reset(FreeImage_AllocateT(FIT_RGBAF, width, height)); break;
    default:
        bitmap.reset(FreeImage_Allocate(width, height, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
        break;
    }
    if (!bitmap) throw std::bad_alloc();
    const size_t rowBytes = size_t{texture.Width} * UncompressedPixelBytes(texture.Format);
    const size_t pitch = texture.Pitch != 0 ? texture.Pitch : rowBytes;
    for (uint32_t y = 0; y < texture.Height; ++y) {
        std::memcpy(FreeImage_GetScanLine(bitmap.get(), height - 1 - static_cast<int>(y)), texture.Data + y * pitch,
                    rowBytes);
    }
    return bitmap;
}
