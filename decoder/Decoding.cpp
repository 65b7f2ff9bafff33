#include "Decoding.h"

#include <utility>

#include "PixelForms.h"

namespace {

// FreeImage 3.18's Photoshop reader writes past its own buffers on some
// damaged files (found by fuzzing), so Photoshop files are not read at all.
bool IsSafelyReadable(FREE_IMAGE_FORMAT format)
{
    return format != FIF_UNKNOWN && format != FIF_PSD && FreeImage_FIFSupportsReading(format);
}

// Sides above kMaxImageSide; with the 32-bit size fields of the mipmap files,
// also a level-0 export (4 bytes per pixel) that does not fit 32 bits.
DecodeStatus CheckSize(uint32_t width, uint32_t height, bool fitThirtyTwoBits)
{
    if (!SidesWithinLimit(width, height)) return DecodeStatus::SidesTooLarge;
    if (fitThirtyTwoBits && !FitsThirtyTwoBitSizes(width, height)) return DecodeStatus::DataTooLarge;
    return DecodeStatus::Ok;
}

// Reads the image; when the format's reader can read the header alone, the
// sizes are checked on it first, so that no pixel memory is taken for an
// image that would be refused, and the address space is cut down to what the
// declared size needs.
// storedValues: the values as the file stores them (texconv); otherwise as
// FreeImage's readers give them by default (mipbake), which for a PNG with a
// gAMA chunk means gamma-corrected values, and for a PFM rows upside down.
DecodeOutcome LoadChecked(InputImage& input, DeclaredSizeProc declared, bool fitThirtyTwoBits, bool storedValues,
                          FreeImageHandle& loaded)
{
    DecodeOutcome outcome;
    const FREE_IMAGE_FORMAT format = input.DetectFormat();
    const int flags = storedValues && format == FIF_PNG ? PNG_IGNOREGAMMA : 0;
    if (!IsSafelyReadable(format)) return outcome;
    if (FreeImage_FIFSupportsNoPixels(format)) {
        FreeImageHandle header(input.Load(format, FIF_LOAD_NOPIXELS | flags));
        if (!header) return outcome;
        outcome.width = FreeImage_GetWidth(header.get());
        outcome.height = FreeImage_GetHeight(header.get());
        outcome.status = CheckSize(outcome.width, outcome.height, fitThirtyTwoBits);
        if (outcome.status != DecodeStatus::Ok) return outcome;
        // A reader that decoded the pixels anyway has done the whole load.
        if (FreeImage_HasPixels(header.get())) {
            loaded = std::move(header);
        } else {
            header.reset();
            declared(uint64_t{outcome.width} * outcome.height);
        }
    }
    if (!loaded) loaded.reset(input.Load(format, flags));
    if (!loaded) {
        outcome.status = DecodeStatus::Unreadable;
        return outcome;
    }
    // PFM rows run bottom to top, as FreeImage's bitmaps do, yet FreeImage's
    // reader takes the first stored row for the top one.
    if (storedValues && format == FIF_PFM && !FreeImage_FlipVertical(loaded.get())) {
        loaded.reset();
        outcome.status = DecodeStatus::Unreadable;
        return outcome;
    }
    outcome.width = FreeImage_GetWidth(loaded.get());
    outcome.height = FreeImage_GetHeight(loaded.get());
    outcome.status = CheckSize(outcome.width, outcome.height, fitThirtyTwoBits);
    return outcome;
}

bool HasAlpha(FIBITMAP* image)
{
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image);
    return FreeImage_IsTransparent(image) || type == FIT_RGBA16 || type == FIT_RGBAF ||
           (type == FIT_BITMAP && FreeImage_GetColorType(image) == FIC_RGBALPHA);
}

bool IsNativeForm(FIBITMAP* image)
{
    switch (FreeImage_GetImageType(image)) {
    case FIT_BITMAP:
        return FreeImage_GetBPP(image) == 32;
    case FIT_RGBA16:
    case FIT_RGBAF:
        return true;
    default:
        return false;
    }
}

}  // namespace

DecodeOutcome DecodeForMipbake(InputImage& input, DeclaredSizeProc declared)
{
    FreeImageHandle loaded;
    DecodeOutcome outcome = LoadChecked(input, declared, true, false, loaded);
    if (outcome.status != DecodeStatus::Ok) return outcome;

    // Asked before the conversion: a 24-bit copy never reports transparency,
    // so asking afterwards would let real alpha be dropped silently.
    const bool transparent = IsTransparentImage(loaded.get());
    outcome.hadAlpha = transparent;
    if (FreeImage_GetBPP(loaded.get()) != 24) {
        outcome.pixels.reset(ConvertTo24BitRgb(loaded.get()));
        loaded.reset();
    } else {
        outcome.pixels = std::move(loaded);
    }

    if (!outcome.pixels || FreeImage_GetColorType(outcome.pixels.get()) != FIC_RGB) {
        outcome.status = DecodeStatus::NotRgb;
    } else if (!IsPowerOfTwo(outcome.width)) {
        outcome.status = DecodeStatus::WidthNotPowerOfTwo;
    } else if (!IsPowerOfTwo(outcome.height)) {
        outcome.status = DecodeStatus::HeightNotPowerOfTwo;
    } else if (transparent) {
        outcome.status = DecodeStatus::Transparent;
    }
    if (outcome.status != DecodeStatus::Ok) outcome.pixels.reset();
    return outcome;
}

DecodeOutcome DecodeNative(InputImage& input, DeclaredSizeProc declared)
{
    FreeImageHandle loaded;
    DecodeOutcome outcome = LoadChecked(input, declared, false, true, loaded);
    if (outcome.status != DecodeStatus::Ok) return outcome;

    outcome.hadAlpha = HasAlpha(loaded.get());
    // Already in its native form: no copy (FreeImage's conversions would
    // clone it, doubling the memory of the largest images).
    if (IsNativeForm(loaded.get())) {
        outcome.pixels = std::move(loaded);
        return outcome;
    }
    switch (FreeImage_GetImageType(loaded.get())) {
    case FIT_BITMAP:
        outcome.pixels.reset(FreeImage_ConvertTo32Bits(loaded.get()));
        break;
    case FIT_UINT16:
    case FIT_RGB16:
    case FIT_RGBA16:
        outcome.pixels.reset(FreeImage_ConvertToRGBA16(loaded.get()));
        break;
    case FIT_FLOAT:
    case FIT_RGBF:
        outcome.pixels.reset(WidenToRgbaFloat(loaded.get()));
        break;
    default:
        outcome.status = DecodeStatus::UnsupportedType;
        return outcome;
    }
    if (!outcome.pixels) outcome.status = DecodeStatus::Unreadable;
    return outcome;
}
