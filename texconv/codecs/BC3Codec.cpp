#include "texconv/codecs/BC3Codec.h"

#include "texconv/codecs/BlockLoop.h"

namespace texconv {
namespace {

constexpr CodecKind kBC3Kind = 4;
constexpr uint32_t kBlockWords = 4;

}  // namespace

BC3Codec::BC3Codec() : BlockCodec(kBC3Kind) {}

int32_t BC3Codec::Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                           uintptr_t user1, uintptr_t user2)
{
    alignas(16) uint8_t bytePixels[64] = {};
    alignas(16) float floatPixels[64] = {};
    return CompressBlocks(
        source, destination, kBlockWords, progress, user1, user2,
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadPixelsU8(x, y, bytePixels);
            CompressBlockBC3U8(bytePixels, block);
        },
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadPixelsF32(x, y, floatPixels);
            CompressBlockBC3F32(floatPixels, block);
        });
}

int32_t BC3Codec::Decompress(PixelBuffer& source, PixelBuffer& destination)
{
    alignas(16) uint8_t bytePixels[64];
    alignas(16) float floatPixels[64];
    return DecompressBlocks(
        source, destination, kBlockWords,
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeBC3U8(bytePixels, block);
            destination.WritePixelsU8(x, y, bytePixels);
        },
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeBC3F32(floatPixels, block);
            destination.WritePixelsF32(x, y, floatPixels);
        });
}

}  // namespace texconv
