#include "BaseImage.h"

#include "Fatal.h"
#include "FileImageSource.h"

#include <utility>

namespace {

bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Refuses sides above kMaxImageSide and images whose largest piece of level
// data, the 32-bit export of level 0 (4 bytes per pixel, rows without
// padding), does not fit the 32-bit size fields.
void CheckImageSize(const char* programName, const char* name, uint32_t width, uint32_t height)
{
    if (width > kMaxImageSide || height > kMaxImageSide) {
        Fatal(1, "%s: %s: Image too large (%ux%u): sides may be at most %u pixels", programName, name, width,
              height, kMaxImageSide);
    }
    if (uint64_t{width} * height * 4 > UINT32_MAX) {
        Fatal(1, "%s: %s: Image too large (%ux%u): its data sizes do not fit in 32 bits", programName, name,
              width, height);
    }
}

// Reads the image; when the format's reader can read the header alone, the
// sizes are checked on it first, so that no pixel memory is taken for an
// image that would be refused.
// FreeImage 3.18's Photoshop reader writes past its own buffers on some
// damaged files (found by fuzzing), so Photoshop files are not read at all.
bool IsSafelyReadable(FREE_IMAGE_FORMAT format)
{
    return format != FIF_UNKNOWN && format != FIF_PSD && FreeImage_FIFSupportsReading(format);
}

FreeImageHandle LoadChecked(const char* programName, const char* name, ImageSource& source)
{
    const FREE_IMAGE_FORMAT format = source.DetectFormat();
    if (!IsSafelyReadable(format)) return nullptr;
    FreeImageHandle loaded;
    if (FreeImage_FIFSupportsNoPixels(format)) {
        FreeImageHandle header(source.Load(format, FIF_LOAD_NOPIXELS));
        if (!header) return nullptr;
        CheckImageSize(programName, name, FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()));
        // A reader that decoded the pixels anyway has done the whole load.
        if (FreeImage_HasPixels(header.get())) loaded = std::move(header);
    }
    if (!loaded) loaded.reset(source.Load(format, 0));
    if (loaded) {
        CheckImageSize(programName, name, FreeImage_GetWidth(loaded.get()), FreeImage_GetHeight(loaded.get()));
    }
    return loaded;
}

}  // namespace

BaseImage LoadBaseImage(const char* programName, const char* path)
{
    FileImageSource source(path);
    return LoadBaseImage(programName, path, source);
}

BaseImage LoadBaseImage(const char* programName, const char* path, ImageSource& source)
{
    FreeImageHandle loaded = LoadChecked(programName, path, source);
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
    return image;
}
