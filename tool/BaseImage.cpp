#include "BaseImage.h"

#include "Fatal.h"

namespace {

bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

FreeImageHandle LoadAnyFormat(const char* path)
{
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path);
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return nullptr;
    return FreeImageHandle(FreeImage_Load(format, path, 0));
}

}  // namespace

BaseImage LoadBaseImage(const char* programName, const char* path)
{
    FreeImageHandle loaded = LoadAnyFormat(path);
    if (!loaded) Fatal(1, "%s: unable to load image %s", programName, path);

    BaseImage image;
    image.width = FreeImage_GetWidth(loaded.get());
    image.height = FreeImage_GetHeight(loaded.get());
    image.bitsPerPixel = FreeImage_GetBPP(loaded.get());
    // Asked before the conversion: a 24-bit copy never reports transparency,
    // so asking afterwards would let real alpha be dropped silently.
    const bool transparent = FreeImage_IsTransparent(loaded.get());

    if (image.bitsPerPixel != 24) {
        image.bitmap.reset(FreeImage_ConvertTo24Bits(loaded.get()));
        loaded.reset();
        if (image.bitmap) image.bitsPerPixel = FreeImage_GetBPP(image.bitmap.get());
    } else {
        image.bitmap = std::move(loaded);
    }

    if (!image.bitmap || FreeImage_GetColorType(image.bitmap.get()) != FIC_RGB) {
        Fatal(1, "%s: %s: Image must be RGB (I tried to convert it, but didn't succed(?))", programName, path);
    }
    if (!IsPowerOfTwo(image.width)) {
        Fatal(1, "%s: %s: Image width must be a power of 2 (was %u)", programName, path, image.width);
    }
    if (!IsPowerOfTwo(image.height)) {
        Fatal(1, "%s: %s: Image height must be a power of 2 (was %u)", programName, path, image.height);
    }
    if (transparent) Fatal(1, "%s: %s: Transparent images not supported", programName, path);

    // The largest piece of level data is the 32-bit export of level 0
    // (4 bytes per pixel, rows without padding); every size is a 32-bit field.
    if (uint64_t{image.width} * image.height * 4 > UINT32_MAX) {
        Fatal(1, "%s: %s: Image too large (%ux%u): its data sizes do not fit in 32 bits", programName, path,
              image.width, image.height);
    }
    return image;
}
