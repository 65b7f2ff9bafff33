// The codec of BC6H textures, unsigned (kind 17) or signed (kind 18):
// 16-byte blocks of high dynamic range colour as half floats, no alpha.
// Decodes with alpha 1; to 8-bit and 16-bit layouts with values clamped to
// 0..1. The float parameter "Quality" (1 fast, 2 best, anything else
// normal) sets how much the encoder searches.
#pragma once

#include "texconv/BlockCodec.h"
#include "texconv/bc6h/Bc6hEncoder.h"

namespace texconv {

class BC6HCodec : public BlockCodec {
public:
    explicit BC6HCodec(CodecKind kind);

    bool SetFloatParameter(const char* name, float value) override;
    bool GetFloatParameter(const char* name, float* value) override;
    int32_t Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                     uintptr_t user1, uintptr_t user2) override;
    int32_t Decompress(PixelBuffer& source, PixelBuffer& destination) override;

private:
    bool IsSigned() const;

    float quality = 0.0f;
};

}  // namespace texconv
