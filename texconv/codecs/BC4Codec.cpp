#include "texconv/codecs/BC4Codec.h"

#include "texconv/codecs/BlockLoop.h"

namespace texconv {

namespace {
constexpr uint32_t kBlockWords = 2;
}

BC4Codec::BC4Codec(CodecKind kind) : BlockCodec(kind) {}

PixelBuffer* BC4Codec::CreateBlockBuffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data)
{
    return CreateBuffer(BufferBlock4Bpp, width, height, pitch, data);
}

int32_t BC4Codec::Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                           uintptr_t user1, uintptr_t user2)
{
    alignas(16) uint8_t byteRed[16] = {};
    alignas(16) float floatRed[16] = {};
    return CompressBlocks(
        source, destination, kBlockWords, progress, user1, user2,
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadRedU8(x, y, byteRed);
            CompressBlockAlphaU8(byteRed, block);
        },
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadRedF32(x, y, floatRed);
            CompressBlockAlphaF32(floatRed, block);
        });
}

int32_t BC4Codec::Decompress(PixelBuffer& source, PixelBuffer& destination)
{
    alignas(16) uint8_t byteValues[16];
    alignas(16) float floatValues[16];
    return DecompressBlocks(
        source, destination, kBlockWords,
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeInterpAlphaU8(byteValues, block);
            destination.WriteRedU8(x, y, byteValues);
            destination.WriteGreenU8(x, y, byteValues);
            destination.WriteBlueU8(x, y, byteValues);
            destination.WriteAlphaU8(x, y, byteValues);
        },
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeInterpAlphaF32(floatValues, block);
            destination.WriteRedF32(x, y, floatValues);
            destination.WriteGreenF32(x, y, floatValues);
            destination.WriteBlueF32(x, y, floatValues);
            destination.WriteAlphaF32(x, y, floatValues);
        });
}

}  // namespace texconv
