// Decoding with astcenc, on the calling thread: decoding costs little next
// to moving the pixels, as for the block codecs.
#include <astcenc.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "texconv/astc/AstcContext.h"
#include "texconv/astc/AstcFootprint.h"
#include "texconv/astc/AstcPixels.h"
#include "texconv/astc/ConvertAstc.h"

namespace texconv {

ConvertResult DecompressAstc(const TextureDesc& source, const TextureDesc& destination)
{
    AstcLayout layout;
    if (!GetAstcLayout(source.Format, source.Width, source.Height, source.Pitch, &layout))
        return ConvertBadSourceFormat;
    // astcenc reads packed rows of blocks.
    const uint8_t* blocks = source.Data;
    std::unique_ptr<uint8_t[]> packed;
    if (layout.pitch != layout.packedRowBytes) {
        packed.reset(new (std::nothrow) uint8_t[layout.packedRowBytes * layout.down]);
        if (!packed) return ConvertFailed;
        for (uint32_t row = 0; row < layout.down; ++row) {
            std::memcpy(packed.get() + row * layout.packedRowBytes, source.Data + row * layout.pitch,
                        static_cast<size_t>(layout.packedRowBytes));
        }
        blocks = packed.get();
    }

    const AstcContext context(source.Format, ASTCENC_PRE_FASTEST, 1, true);
    if (context.Get() == nullptr) return ConvertFailed;
    AstcPixels pixels(destination);
    if (!pixels.Prepare()) return ConvertFailed;
    astcenc_image image = pixels.Rows(0, destination.Height);
    if (astcenc_decompress_image(context.Get(), blocks, static_cast<size_t>(layout.packedRowBytes * layout.down),
                                 &image, &pixels.Swizzle(), 0) != ASTCENC_SUCCESS) {
        return ConvertFailed;
    }
    // NaN is the HDR error colour; float destinations of HDR formats keep it.
    const bool keepNaN = IsAstcHdrKind(layout.kind) && destination.Format == FormatRGBAFloat;
    return pixels.Store(keepNaN) ? ConvertOk : ConvertFailed;
}

}  // namespace texconv
