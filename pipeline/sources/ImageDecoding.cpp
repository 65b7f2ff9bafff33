#include "ImageDecoding.h"

#include <cerrno>
#include <cstring>

#include "DecoderWarnings.h"
#include "ImageDecoder.h"

namespace {

std::string Sides(const DecodedImage& image)
{
    return std::to_string(image.width) + "x" + std::to_string(image.height);
}

// The message for a decode that gave no pixels.
std::string FailureText(const DecodedImage& image)
{
    if (!image.decoderFailure.empty()) return "cannot decode: " + image.decoderFailure;
    switch (image.status) {
    case DecodeStatus::SidesTooLarge:
        return "image too large (" + Sides(image) + "): sides may be at most " + std::to_string(kMaxImageSide) +
               " pixels";
    case DecodeStatus::DataTooLarge: return "image too large (" + Sides(image) + ")";
    case DecodeStatus::UnsupportedType: return "unsupported pixel type (complex, double or 32-bit integer)";
    default: return "unable to load image";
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

SourceImage DecodeImageFile(int fd, const std::string& path)
{
    // The pixels come from the confined helper: a file that crashes or hangs
    // FreeImage fails alone. What the decoder said about the file goes with
    // the outcome, for the command to show.
    // Every image in its own depth, its values as stored; any sides up to
    // the helper's limit.
    DecodedImage decoded = ::DecodeImageFile(fd, path.c_str(), DecodeRequirements());
    if (decoded.status != DecodeStatus::Ok || !decoded.bitmap) {
        throw InputFailure(FailureText(decoded), DecoderWarnings(decoded));
    }
    SourceImage image;
    image.warnings = DecoderWarnings(decoded);
    image.bitmap = std::move(decoded.bitmap);
    // An alpha channel that is opaque everywhere does not count.
    image.hasAlpha = decoded.hadAlpha && HasTransparentPixel(image.bitmap.get());
    return image;
}
