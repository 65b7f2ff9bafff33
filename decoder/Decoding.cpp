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

DecodeStatus CheckSize(uint32_t width, uint32_t height, const DecodeRequirements& requirements)
{
    if (width > requirements.maxSide || height > requirements.maxSide) return DecodeStatus::SidesTooLarge;
    if (uint64_t{width} * height > requirements.maxPixels) return DecodeStatus::DataTooLarge;
    return DecodeStatus::Ok;
}

// Reads the image; when the format's reader can read the header alone, the
// sizes are checked on it first, so that no pixel memory is taken for an
// image that would be refused, and the address space is cut down to what the
// declared size needs.
// Stored values: as the file stores them; otherwise as FreeImage's readers
// give them by default, which for a PNG with a gAMA chunk means
// gamma-corrected values, and for a PFM rows upside down.
DecodeOutcome LoadChecked(InputImage& input, DeclaredSizeProc declared, const DecodeRequirements& requirements,
                          FreeImageHandle& loaded)
{
    DecodeOutcome outcome;
    const bool storedValues = requirements.values == SampleValues::Stored;
    const FREE_IMAGE_FORMAT format = input.DetectFormat();
    const int flags = storedValues && format == FIF_PNG ? PNG_IGNOREGAMMA : 0;
    if (!IsSafelyReadable(format)) return outcome;
    if (FreeImage_FIFSupportsNoPixels(format)) {
        FreeImageHandle header(input.Load(format, FIF_LOAD_NOPIXELS | flags));
        if (!header) return outcome;
        outcome.width = FreeImage_GetWidth(header.get());
        outcome.height = FreeImage_GetHeight(header.get());
        outcome.status = CheckSize(outcome.width, outcome.height, requirements);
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
    outcome.status = CheckSize(outcome.width, outcome.height, requirements);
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

// The loaded image as 24-bit RGB; NotRgb when it has no such form.
DecodeStatus ConvertToRgb24(FreeImageHandle& loaded, FreeImageHandle& pixels)
{
    if (FreeImage_GetBPP(loaded.get()) != 24) {
        pixels.reset(ConvertTo24BitRgb(loaded.get()));
        loaded.reset();
    } else {
        pixels = std::move(loaded);
    }
    if (!pixels || FreeImage_GetColorType(pixels.get()) != FIC_RGB) return DecodeStatus::NotRgb;
    return DecodeStatus::Ok;
}

// The loaded image in its native form; UnsupportedType for pixel types
// without one.
DecodeStatus ConvertToNative(FreeImageHandle& loaded, FreeImageHandle& pixels)
{
    // Already in its native form: no copy (FreeImage's conversions would
    // clone it, doubling the memory of the largest images).
    if (IsNativeForm(loaded.get())) {
        pixels = std::move(loaded);
        return DecodeStatus::Ok;
    }
    switch (FreeImage_GetImageType(loaded.get())) {
    case FIT_BITMAP:
        pixels.reset(FreeImage_ConvertTo32Bits(loaded.get()));
        break;
    case FIT_UINT16:
    case FIT_RGB16:
    case FIT_RGBA16:
        pixels.reset(FreeImage_ConvertToRGBA16(loaded.get()));
        break;
    case FIT_FLOAT:
    case FIT_RGBF:
        pixels.reset(WidenToRgbaFloat(loaded.get()));
        break;
    default:
        return DecodeStatus::UnsupportedType;
    }
    loaded.reset();
    return pixels ? DecodeStatus::Ok : DecodeStatus::Unreadable;
}

// The checks after the conversion, in their order.
DecodeStatus CheckShape(const DecodeOutcome& outcome, const DecodeRequirements& requirements, bool transparent)
{
    if (requirements.powerOfTwoSides && !IsPowerOfTwo(outcome.width)) return DecodeStatus::WidthNotPowerOfTwo;
    if (requirements.powerOfTwoSides && !IsPowerOfTwo(outcome.height)) return DecodeStatus::HeightNotPowerOfTwo;
    if (transparent) return DecodeStatus::Transparent;
    return DecodeStatus::Ok;
}

}  // namespace

DecodeOutcome DecodeWithRequirements(InputImage& input, const DecodeRequirements& requirements,
                                     DeclaredSizeProc declared)
{
    FreeImageHandle loaded;
    DecodeOutcome outcome = LoadChecked(input, declared, requirements, loaded);
    if (outcome.status != DecodeStatus::Ok) return outcome;

    outcome.hadAlpha = HasAlpha(loaded.get());
    // Asked before the conversion: a 24-bit copy never reports transparency,
    // so asking afterwards would let real alpha be dropped silently.
    const bool transparent = requirements.opaque && IsTransparentImage(loaded.get());
    outcome.status = requirements.layout == PixelLayout::Rgb24 ? ConvertToRgb24(loaded, outcome.pixels)
                                                               : ConvertToNative(loaded, outcome.pixels);
    if (outcome.status == DecodeStatus::Ok) outcome.status = CheckShape(outcome, requirements, transparent);
    if (outcome.status != DecodeStatus::Ok) outcome.pixels.reset();
    return outcome;
}
