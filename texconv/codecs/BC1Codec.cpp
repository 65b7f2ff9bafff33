#include "texconv/codecs/BC1Codec.h"

#include "texconv/codecs/BlockLoop.h"

namespace texconv {
namespace {

constexpr CodecKind kBC1Kind = 2;
constexpr uint32_t kBlockWords = 2;
// A BC1 block on its own may use the three-colour palette.
constexpr bool kAllowThreeColour = true;

}  // namespace

BC1Codec::BC1Codec() : BlockCodec(kBC1Kind) {}

PixelBuffer* BC1Codec::CreateBlockBuffer(uint32_t width, uint32_t height, uint32_t pitch, uint8_t* data)
{
    return CreateBuffer(BufferBlock4Bpp, width, height, pitch, data);
}

int32_t BC1Codec::Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                           uintptr_t user1, uintptr_t user2)
{
    alignas(16) uint8_t bytePixels[64];
    alignas(16) float floatPixels[64];
    return CompressBlocks(
        source, destination, kBlockWords, progress, user1, user2,
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadPixelsU8(x, y, bytePixels);
            CompressBlockBC1U8(bytePixels, block, kAllowThreeColour);
        },
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadPixelsF32(x, y, floatPixels);
            CompressBlockBC1F32(floatPixels, block, kAllowThreeColour);
        });
}

int32_t BC1Codec::Decompress(PixelBuffer& source, PixelBuffer& destination)
{
    alignas(16) uint8_t bytePixels[64];
    alignas(16) float floatPixels[64];
    return DecompressBlocks(
        source, destination, kBlockWords,
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeColourU8(bytePixels, block);
            destination.WritePixelsU8(x, y, bytePixels);
        },
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeColourF32(floatPixels, block);
            destination.WritePixelsF32(x, y, floatPixels);
        });
}

}  // namespace texconv
