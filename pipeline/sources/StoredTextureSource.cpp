#include "StoredTextureSource.h"

#include "ImageDecoding.h"
#include "textures/TextureOpening.h"

SourceImage LoadStoredTextureSource(const std::string& path)
{
    const std::unique_ptr<StoredTexture> texture = OpenStoredTexture(path);
    SourceImage image;
    image.bitmap = BitmapFromTopDownRows(texture->DecodeImage(ImageIndex{}).desc);
    image.hasAlpha = HasTransparentPixel(image.bitmap.get());
    return image;
}
