// One ASTC encoding in strips of whole block rows, each strip one astcenc
// image through one shared context: the calling thread sets a strip up, every
// thread taking part encodes it, the calling thread stores its rows.
#pragma once

#include <astcenc.h>

#include <atomic>
#include <cstdint>

#include "texconv/astc/AstcFootprint.h"
#include "texconv/astc/AstcPixels.h"
#include "texconv/blockloop/BlockLoop.h"
#include "texconv/texconv.h"

namespace texconv {

class AstcStripEncoder {
public:
    // strip: room for stripRows rows of blocks.
    AstcStripEncoder(const TextureDesc& destination, const AstcLayout& layout, AstcPixels& pixels,
                     astcenc_context* context, const blockloop::RowProgress& rows, uint32_t stripRows,
                     uint8_t* strip);

    uint32_t Strips() const { return (layout.down + stripRows - 1) / stripRows; }

    // On the calling thread, before the threads encode strip s.
    void Begin(uint32_t s);
    // On every thread taking part, each with its own index.
    void Encode(unsigned threadIndex);
    // On the calling thread once every thread is done with strip s: stores
    // its rows one by one, each followed by the progress report. Returns
    // ConvertOk to go on.
    ConvertResult Finish(uint32_t s);

private:
    const TextureDesc& destination;
    const AstcLayout& layout;
    AstcPixels& pixels;
    astcenc_context* context;
    const blockloop::RowProgress& rows;
    const uint32_t stripRows;
    uint8_t* const strip;
    astcenc_image image{};
    uint32_t blockRows = 0;
    std::atomic<bool> failed{false};
};

}  // namespace texconv
