#include "DdsSource.h"

#include "DdsFile.h"
#include "ImageDecoding.h"

SourceImage LoadDdsSource(const std::string& path)
{
    const DdsFile file(path);
    SourceImage image;
    image.bitmap = file.DecodeLevel(0);
    image.hasAlpha = HasTransparentPixel(image.bitmap.get());
    return image;
}
