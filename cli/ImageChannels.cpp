/*
 * Decides which channels a decoded texture is shown with, and makes its alpha opaque when alpha is
 * not among them. PresentedChannels must come before PresentChannels: for BC1 it reads the decoded
 * alpha, which the second call overwrites.
 */
#include "ImageChannels.h"

#include <cstring>

#include "FormatChannels.h"

namespace {

// Whether some pixel of a decoded texture is not fully opaque.
bool HasTransparentPixel(const TextureDesc& texture)
{
    const uint32_t pixelBytes = UncompressedPixelBytes(texture.Format);
    // A pitch of 0 means rows without padding: 5 pixels of 8 bytes give 40.
    const size_t pitch = texture.Pitch != 0 ? texture.Pitch : size_t{texture.Width} * pixelBytes;
    for (uint32_t y = 0; y < texture.Height; ++y) {
        const uint8_t* row = texture.Data + y * pitch;
        for (uint32_t x = 0; x < texture.Width; ++x) {
            const uint8_t* pixel = row + size_t{x} * pixelBytes;
            if (texture.Format == FormatRGBA16) {
                uint16_t alpha;
                // Alpha is the fourth channel, so it starts after three 2-byte values; memcpy
                // avoids relying on the buffer's alignment.
                std::memcpy(&alpha, pixel + 6, sizeof alpha);
                if (alpha != 0xFFFF) return true;
            } else if (texture.Format == FormatRGBAFloat) {
                float alpha;
                std::memcpy(&alpha, pixel + 12, sizeof alpha);
                // Negated so that a NaN alpha counts as transparent; values above 1 count as
                // opaque.
                if (!(alpha >= 1.0f)) return true;
            } else if (pixel[3] != 0xFF) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

ImageChannels PresentedChannels(int32_t format, bool storesAlpha, const TextureDesc& decoded)
{
    // BC1 holds alpha only in its three-colour blocks: it has alpha when one
    // of them marks a pixel transparent.
    if (format == FormatBC1) return HasTransparentPixel(decoded) ? ImageChannels::Rgba : ImageChannels::Rgb;
    const unsigned stored = StoredChannels(format);
    // Matches red alone; a format that stores red and green goes on to the alpha test and becomes
    // Rgb.
    if (stored == kChannelR) return ImageChannels::Grey;
    if (!(stored & kChannelA) || !storesAlpha) return ImageChannels::Rgb;
    return ImageChannels::Rgba;
}

void PresentChannels(OwnedTexture& decoded, ImageChannels channels)
{
    // Rgba leaves the buffer untouched; for the other two, alpha is overwritten in place and its
    // old values are lost.
    if (channels == ImageChannels::Rgba) return;
    TextureDesc& texture = decoded.desc;
    const uint32_t pixelBytes = UncompressedPixelBytes(texture.Format);
    const size_t pitch = texture.Pitch != 0 ? texture.Pitch : size_t{texture.Width} * pixelBytes;
    const uint16_t wideOpaque = 0xFFFF;
    const float floatOpaque = 1.0f;
    for (uint32_t y = 0; y < texture.Height; ++y) {
        uint8_t* row = decoded.data.get() + y * pitch;
        for (uint32_t x = 0; x < texture.Width; ++x) {
            uint8_t* pixel = row + size_t{x} * pixelBytes;
            if (texture.Format == FormatRGBA16) {
                std::memcpy(pixel + 6, &wideOpaque, sizeof wideOpaque);
            } else if (texture.Format == FormatRGBAFloat) {
                std::memcpy(pixel + 12, &floatOpaque, sizeof floatOpaque);
            } else {
                pixel[3] = 0xFF;
            }
        }
    }
}
