#include "texconv/astc/AstcStripEncoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace texconv {

AstcStripEncoder::AstcStripEncoder(const TextureDesc& destination, const AstcLayout& layout, AstcPixels& pixels,
                                   astcenc_context* context, const blockloop::RowProgress& rows,
                                   uint32_t stripRows, uint8_t* strip)
    : destination(destination), layout(layout), pixels(pixels), context(context), rows(rows),
      stripRows(stripRows), strip(strip)
{
}

void AstcStripEncoder::Begin(uint32_t s)
{
    const uint32_t firstPixelRow = s * stripRows * layout.blockHeight;
    const uint32_t pixelRows = std::min(stripRows * layout.blockHeight, destination.Height - firstPixelRow);
    image = pixels.Rows(firstPixelRow, pixelRows);
    blockRows = (pixelRows + layout.blockHeight - 1) / layout.blockHeight;
}

void AstcStripEncoder::Encode(unsigned threadIndex)
{
    const size_t bytes = static_cast<size_t>(blockRows * layout.packedRowBytes);
    if (astcenc_compress_image(context, &image, &pixels.Swizzle(), strip, bytes, threadIndex) != ASTCENC_SUCCESS)
        failed.store(true, std::memory_order_relaxed);
}

ConvertResult AstcStripEncoder::Finish(uint32_t s)
{
    astcenc_compress_reset(context);
    if (failed.load(std::memory_order_relaxed)) return ConvertFailed;
    for (uint32_t r = 0; r < blockRows; ++r) {
        const uint64_t row = uint64_t{s} * stripRows + r;
        std::memcpy(destination.Data + row * layout.pitch, strip + r * layout.packedRowBytes,
                    static_cast<size_t>(layout.packedRowBytes));
        if (rows.StopAfterRow(static_cast<uint32_t>(row))) return ConvertCancelled;
    }
    return ConvertOk;
}

}  // namespace texconv
