#include "texconv/codecs/BC2Codec.h"

#include "texconv/codecs/BlockLoop.h"

namespace texconv {
namespace {

constexpr CodecKind kBC2Kind = 3;
constexpr uint32_t kBlockWords = 4;

}  // namespace

BC2Codec::BC2Codec() : BlockCodec(kBC2Kind) {}

int32_t BC2Codec::Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                           uintptr_t user1, uintptr_t user2)
{
    alignas(16) uint8_t bytePixels[64] = {};
    alignas(16) float floatPixels[64] = {};
    return CompressBlocks(
        source, destination, kBlockWords, progress, user1, user2,
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadPixelsU8(x, y, bytePixels);
            EncodeBC2U8(bytePixels, block);
        },
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadPixelsF32(x, y, floatPixels);
            EncodeBC2F32(floatPixels, block);
        });
}

int32_t BC2Codec::Decompress(PixelBuffer& source, PixelBuffer& destination)
{
    alignas(16) uint8_t bytePixels[64];
    alignas(16) float floatPixels[64];
    return DecompressBlocks(
        source, destination, kBlockWords,
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeBC2U8(bytePixels, block);
            destination.WritePixelsU8(x, y, bytePixels);
        },
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeBC2F32(floatPixels, block);
            destination.WritePixelsF32(x, y, floatPixels);
        });
}

}  // namespace texconv
