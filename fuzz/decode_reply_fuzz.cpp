// The reading of the decoder helper's reply, on arbitrary bytes: the first
// byte picks the requirements (bit 0: mipbake's or the native default; bit 1
// turns the power-of-two requirement over, bit 2 the opacity one, bit 3 asks
// for sides of at most 64 and 2048 pixels), the rest is the reply. Every input
// must be read to a verdict; an accepted reply must hold what was asked.
#include <FreeImage.h>

#include <cstdint>
#include <cstdlib>

#include "BaseImage.h"
#include "DecodeReply.h"
#include "MemoryReplySource.h"

namespace {

DecodeRequirements RequirementsFrom(uint8_t choice)
{
    DecodeRequirements requirements = choice & 1 ? DecodeRequirements() : MipbakeInputRequirements();
    if (choice & 2) requirements.powerOfTwoSides = !requirements.powerOfTwoSides;
    if (choice & 4) requirements.opaque = !requirements.opaque;
    if (choice & 8) {
        requirements.maxSide = 64;
        requirements.maxPixels = 2048;
    }
    return requirements;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const DecodeRequirements requirements = RequirementsFrom(data[0]);
    MemoryReplySource source(data + 1, size - 1);
    DecodedImage image;
    if (!ReadDecodeReply(source, requirements, image)) {
        if (image.status != DecodeStatus::Unreadable || image.bitmap || !image.messages.empty()) std::abort();
        return 0;
    }
    if (image.messages.size() > kMaxDecodeMessages) std::abort();
    if (image.status != DecodeStatus::Ok) {
        if (image.bitmap) std::abort();
        return 0;
    }
    FIBITMAP* bitmap = image.bitmap.get();
    if (bitmap == nullptr || FreeImage_GetWidth(bitmap) != image.width || FreeImage_GetHeight(bitmap) != image.height ||
        image.width == 0 || image.height == 0 || image.width > requirements.maxSide ||
        image.height > requirements.maxSide || uint64_t{image.width} * image.height > requirements.maxPixels) {
        std::abort();
    }
    if (requirements.powerOfTwoSides && (!IsPowerOfTwo(image.width) || !IsPowerOfTwo(image.height))) std::abort();
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    const bool rgb24 = requirements.layout == PixelLayout::Rgb24;
    if (rgb24 && (bpp != 24 || FreeImage_GetColorType(bitmap) != FIC_RGB)) std::abort();
    if (!rgb24 && bpp != 32 && bpp != 64 && bpp != 128) std::abort();
    return 0;
}
