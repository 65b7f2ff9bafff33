// Common base of the BC3 formats that carry one colour channel in the alpha
// half. It runs the block loop with the BC3 per-block operations and leaves the
// rearrangement of each block's channels to its subclasses.
#pragma once

#include "texconv/BlockCodec.h"

namespace texconv {

class SwizzledBC3Codec : public BlockCodec {
public:
    explicit SwizzledBC3Codec(CodecKind kind);

    int32_t Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                     uintptr_t user1, uintptr_t user2) override;
    int32_t Decompress(PixelBuffer& source, PixelBuffer& destination) override;

    // Read the 4x4 area at (x, y) and fill pixels with the block pixels to be
    // compressed (64 floats in red, green, blue, alpha order, or 64 bytes in
    // blue, green, red, alpha order).
    virtual bool ReadSwizzledBlockF32(PixelBuffer& source, uint32_t x, uint32_t y, float* pixels) = 0;
    virtual bool ReadSwizzledBlockU8(PixelBuffer& source, uint32_t x, uint32_t y, uint8_t* pixels) = 0;
    // Move decoded block pixels back into place, opaque, and store them at
    // (x, y); pixels itself is left unchanged.
    virtual bool WriteSwizzledBlockF32(PixelBuffer& destination, uint32_t x, uint32_t y,
                                       const float* pixels) = 0;
    virtual bool WriteSwizzledBlockU8(PixelBuffer& destination, uint32_t x, uint32_t y,
                                      const uint8_t* pixels) = 0;
};

}  // namespace texconv
