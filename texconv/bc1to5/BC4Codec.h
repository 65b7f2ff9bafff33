// BC4: the red channel in one 8-byte interpolated block per 4x4 pixels.
// Decodes to grey with alpha equal to the grey level.
#pragma once

#include "texconv/BlockCodec.h"

namespace texconv {

class BC4Codec : public BlockCodec {
public:
    explicit BC4Codec(CodecKind kind);

    PixelBuffer* CreateBlockBuffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data) override;
    int32_t Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                     uintptr_t user1, uintptr_t user2) override;
    int32_t Decompress(PixelBuffer& source, PixelBuffer& destination) override;
};

}  // namespace texconv
