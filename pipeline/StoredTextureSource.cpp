#include "StoredTextureSource.h"

#include "ImageDecoding.h"
#include "StoredTextureLevel.h"

SourceImage LoadStoredTextureSource(const std::string& path)
{
    SourceImage image;
    image.bitmap = BitmapFromTopDownRows(DecodeStoredTextureLevel(path, 0).texture.desc);
    image.hasAlpha = HasTransparentPixel(image.bitmap.get());
    return image;
}
