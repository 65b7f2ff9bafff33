// The tool's reading of the decoder helper's reply, on arbitrary bytes: the
// first byte picks the mode (even: mipbake, odd: native), the rest is the
// reply. Every input must be read to a verdict; an accepted reply must hold
// what the mode promises.
#include <FreeImage.h>

#include <cstdint>
#include <cstdlib>

#include "DecodeReply.h"
#include "MemoryReplySource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const DecodeMode mode = data[0] % 2 == 0 ? DecodeMode::Mipbake : DecodeMode::Native;
    MemoryReplySource source(data + 1, size - 1);
    DecodedImage image;
    if (!ReadDecodeReply(source, mode, image)) {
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
        image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
        std::abort();
    }
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    if (mode == DecodeMode::Mipbake && (bpp != 24 || FreeImage_GetColorType(bitmap) != FIC_RGB)) std::abort();
    if (mode == DecodeMode::Native && bpp != 32 && bpp != 64 && bpp != 128) std::abort();
    return 0;
}
