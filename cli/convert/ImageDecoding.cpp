#include "ImageDecoding.h"

#include "BaseImage.h"

namespace {

bool IsReadable(FREE_IMAGE_FORMAT format)
{
    // FreeImage 3.18's Photoshop reader writes past its buffers on damaged files.
    return format != FIF_UNKNOWN && format != FIF_PSD && FreeImage_FIFSupportsReading(format);
}

void CheckSides(FIBITMAP* bitmap)
{
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    if (width == 0 || height == 0) throw InputFailure("image has no pixels");
    if (width > kMaxImageSide || height > kMaxImageSide) {
        throw InputFailure("image too large (" + std::to_string(width) + "x" + std::to_string(height) +
                           "): sides may be at most " + std::to_string(kMaxImageSide) + " pixels");
    }
}

FreeImageHandle InOwnDepth(FIBITMAP* loaded)
{
    switch (FreeImage_GetImageType(loaded)) {
    case FIT_BITMAP: return FreeImageHandle(FreeImage_ConvertTo32Bits(loaded));
    case FIT_UINT16:
    case FIT_RGB16:
    case FIT_RGBA16: return FreeImageHandle(FreeImage_ConvertToRGBA16(loaded));
    case FIT_FLOAT:
    case FIT_RGBF:
    case FIT_RGBAF: return FreeImageHandle(FreeImage_ConvertToRGBAF(loaded));
    default: throw InputFailure("unsupported pixel type (complex, double or 32-bit integer)");
    }
}

}  // namespace

bool HasTransparentPixel(FIBITMAP* bitmap)
{
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            if (type == FIT_RGBA16) {
                if (reinterpret_cast<const FIRGBA16*>(row)[x].alpha != 0xFFFF) return true;
            } else if (type == FIT_RGBAF) {
                if (!(reinterpret_cast<const FIRGBAF*>(row)[x].alpha >= 1.0f)) return true;
            } else if (row[x * 4 + FI_RGBA_ALPHA] != 0xFF) {
                return true;
            }
        }
    }
    return false;
}

SourceImage DecodeImageFile(const std::string& path)
{
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path.c_str());
    if (!IsReadable(format)) throw InputFailure("unable to load image (not an image FreeImage reads)");
    if (FreeImage_FIFSupportsNoPixels(format)) {
        FreeImageHandle header(FreeImage_Load(format, path.c_str(), FIF_LOAD_NOPIXELS));
        if (!header) throw InputFailure("unable to load image");
        CheckSides(header.get());
    }
    FreeImageHandle loaded(FreeImage_Load(format, path.c_str(), 0));
    if (!loaded) throw InputFailure("unable to load image");
    CheckSides(loaded.get());
    const bool carriesAlpha = FreeImage_IsTransparent(loaded.get()) || FreeImage_GetBPP(loaded.get()) == 32 ||
                              FreeImage_GetImageType(loaded.get()) == FIT_RGBA16 ||
                              FreeImage_GetImageType(loaded.get()) == FIT_RGBAF;

    SourceImage image;
    image.bitmap = InOwnDepth(loaded.get());
    if (!image.bitmap) throw InputFailure("unable to convert the image to its own depth");
    image.hasAlpha = carriesAlpha && HasTransparentPixel(image.bitmap.get());
    return image;
}
