// The channels an image file holds when a texture is decoded into it: those
// the texture's format stores, as image readers (Pillow, nvdecompress)
// present such textures. The library's decoding gives every format four
// channels (BC4 grey with alpha equal to the grey level, BC5 alpha 0); an
// image file of one of those would look empty or fade where it is dark.
#pragma once

#include <cstdint>

#include "BitmapRows.h"

enum class ImageChannels {
    Grey,  // BC4: one channel
    Rgb,   // formats without alpha: the two-channel kinds (with the rebuilt
           // blue), the swizzled BC3 kinds, BC1 without transparent pixels,
           // layouts stored without alpha
    Rgba,  // everything with alpha, which is kept exactly
};

// The channels for a texture of `format` decoded into `decoded` (FormatRGBA8,
// FormatRGBA16 or FormatRGBAFloat). storesAlpha is false for a file that
// stores an uncompressed layout without alpha (DDS X8R8G8B8).
ImageChannels PresentedChannels(int32_t format, bool storesAlpha, const TextureDesc& decoded);

// Sets alpha to full scale unless channels is Rgba, so that wherever a
// writer needs four channels the image is opaque.
void PresentChannels(OwnedTexture& decoded, ImageChannels channels);
