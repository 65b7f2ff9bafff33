// The codec of BC1 (DXT1) textures: 8-byte blocks of two 5:6:5 colours and
// sixteen 2-bit indices.
#pragma once

#include "texconv/BlockCodec.h"

namespace texconv {

class BC1Codec : public BlockCodec {
public:
    BC1Codec();

    PixelBuffer* CreateBlockBuffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data) override;
    int32_t Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                     uintptr_t user1, uintptr_t user2) override;
    int32_t Decompress(PixelBuffer& source, PixelBuffer& destination) override;

    // Besides BlockCodec's parameters, "AlphaThreshold": 0 (the default)
    // keeps every block opaque; 1..256 gives pixels whose alpha byte is below
    // it the transparent index of a three-colour block.
    bool SetFloatParameter(const char* name, float value) override;
    bool GetFloatParameter(const char* name, float* value) override;
};

}  // namespace texconv
