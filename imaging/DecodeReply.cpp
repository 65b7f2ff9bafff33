#include "DecodeReply.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

bool SidesWithin(const DecodeReplyHeader& header, const DecodeRequirements& requirements)
{
    return header.width <= requirements.maxSide && header.height <= requirements.maxSide;
}

bool PixelsWithin(const DecodeReplyHeader& header, const DecodeRequirements& requirements)
{
    return uint64_t{header.width} * header.height <= requirements.maxPixels;
}

// Sides that pass the size checks the helper makes before any other.
bool SizesWithin(const DecodeReplyHeader& header, const DecodeRequirements& requirements)
{
    return SidesWithin(header, requirements) && PixelsWithin(header, requirements);
}

bool PowerOfTwoSides(const DecodeReplyHeader& header)
{
    return IsPowerOfTwo(header.width) && IsPowerOfTwo(header.height);
}

// The pixel layout asked for: FreeImage type and bits per pixel.
bool IsRequestedLayout(const DecodeReplyHeader& header, PixelLayout layout)
{
    if (layout == PixelLayout::Rgb24) return header.imageType == FIT_BITMAP && header.bitsPerPixel == 24;
    return (header.imageType == FIT_BITMAP && header.bitsPerPixel == 32) ||
           (header.imageType == FIT_RGBA16 && header.bitsPerPixel == 64) ||
           (header.imageType == FIT_RGBAF && header.bitsPerPixel == 128);
}

bool IsConsistentImage(const DecodeReplyHeader& header, const DecodeRequirements& requirements)
{
    if (header.width == 0 || header.height == 0 || !SizesWithin(header, requirements)) return false;
    if (!IsRequestedLayout(header, requirements.layout)) return false;
    if (header.pixelBytes != uint64_t{header.width} * header.height * (header.bitsPerPixel / 8)) return false;
    if (requirements.powerOfTwoSides && !PowerOfTwoSides(header)) return false;
    return header.hadAlpha <= 1;
}

// A refusal must say what its status claims, of a requirement that was
// asked, after the checks that come before it passed, with nothing attached.
bool IsConsistentRefusal(const DecodeReplyHeader& header, const DecodeRequirements& requirements)
{
    if (header.pixelBytes != 0 || header.bitsPerPixel != 0 || header.imageType != 0) return false;
    if (header.hadAlpha > 1) return false;
    const bool rgb24 = requirements.layout == PixelLayout::Rgb24;
    const bool sizesPassed = SizesWithin(header, requirements);
    const bool sidesPassed = sizesPassed && (!requirements.powerOfTwoSides || PowerOfTwoSides(header));
    switch (static_cast<DecodeStatus>(header.status)) {
    case DecodeStatus::Unreadable:
        return true;
    case DecodeStatus::SidesTooLarge:
        return !SidesWithin(header, requirements);
    case DecodeStatus::DataTooLarge:
        return SidesWithin(header, requirements) && !PixelsWithin(header, requirements);
    case DecodeStatus::NotRgb:
        return rgb24 && sizesPassed;
    case DecodeStatus::UnsupportedType:
        return !rgb24 && sizesPassed;
    case DecodeStatus::WidthNotPowerOfTwo:
        return requirements.powerOfTwoSides && sizesPassed && !IsPowerOfTwo(header.width);
    case DecodeStatus::HeightNotPowerOfTwo:
        return requirements.powerOfTwoSides && sizesPassed && IsPowerOfTwo(header.width) &&
               !IsPowerOfTwo(header.height);
    case DecodeStatus::Transparent:
        return requirements.opaque && sidesPassed && header.hadAlpha == 1;
    case DecodeStatus::Ok:
        break;
    }
    return false;
}

bool IsValidHeader(const DecodeReplyHeader& header, const DecodeRequirements& requirements)
{
    if (header.magic != kDecodeReplyMagic || header.version != kDecodeReplyVersion || header.reserved != 0) {
        return false;
    }
    if (header.status > kLastDecodeStatus || header.messageCount > kMaxDecodeMessages) return false;
    if (header.status == static_cast<uint32_t>(DecodeStatus::Ok)) return IsConsistentImage(header, requirements);
    return IsConsistentRefusal(header, requirements);
}

bool ReadMessages(ReplySource& source, uint32_t count, std::vector<DecoderMessage>& messages)
{
    const int formatCount = FreeImage_GetFIFCount();
    for (uint32_t i = 0; i < count; ++i) {
        int32_t format = 0;
        uint32_t length = 0;
        if (!source.Read(&format, sizeof format) || !source.Read(&length, sizeof length)) return false;
        if (format < FIF_UNKNOWN || format >= formatCount || length > kMaxDecodeMessageLength) return false;
        std::string text(length, '\0');
        if (!source.Read(text.data(), length)) return false;
        messages.push_back({static_cast<FREE_IMAGE_FORMAT>(format), std::move(text)});
    }
    return true;
}

FreeImageHandle AllocateImage(const DecodeReplyHeader& header)
{
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    const int bpp = static_cast<int>(header.bitsPerPixel);
    if (header.imageType == FIT_BITMAP) {
        return FreeImageHandle(
            FreeImage_Allocate(width, height, bpp, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    }
    return FreeImageHandle(FreeImage_AllocateT(static_cast<FREE_IMAGE_TYPE>(header.imageType), width, height, bpp));
}

bool ReadPixels(ReplySource& source, FIBITMAP* image, uint32_t height)
{
    const size_t rowBytes = FreeImage_GetLine(image);
    for (uint32_t y = 0; y < height; ++y) {
        if (!source.Read(FreeImage_GetScanLine(image, static_cast<int>(y)), rowBytes)) return false;
    }
    return true;
}

bool ReadWholeReply(ReplySource& source, const DecodeRequirements& requirements, DecodedImage& image)
{
    DecodeReplyHeader header;
    if (!source.Read(&header, sizeof header) || !IsValidHeader(header, requirements)) return false;

    image.status = static_cast<DecodeStatus>(header.status);
    image.width = header.width;
    image.height = header.height;
    image.hadAlpha = header.hadAlpha != 0;
    if (!ReadMessages(source, header.messageCount, image.messages)) return false;
    if (image.status == DecodeStatus::Ok) {
        image.bitmap = AllocateImage(header);
        if (!image.bitmap || !ReadPixels(source, image.bitmap.get(), header.height)) return false;
    }
    return source.AtEnd();
}

}  // namespace

bool ReadDecodeReply(ReplySource& source, const DecodeRequirements& requirements, DecodedImage& image)
{
    image = DecodedImage();
    if (ReadWholeReply(source, requirements, image)) return true;
    image = DecodedImage();
    return false;
}
