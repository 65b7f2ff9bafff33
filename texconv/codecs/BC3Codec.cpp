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
    return CompressBlocks(
        source, destination, kBlockWords, progress, user1, user2,
        CompressSteps{[&](uint32_t x, uint32_t y, StagedPixels& in) { source.ReadPixelsU8(x, y, in.bytes); },
                      [this](const StagedPixels& in, uint8_t* block) { CompressBlockBC3U8(in.bytes, block); }},
        CompressSteps{[&](uint32_t x, uint32_t y, StagedPixels& in) { source.ReadPixelsF32(x, y, in.floats); },
                      [this](const StagedPixels& in, uint8_t* block) { CompressBlockBC3F32(in.floats, block); }});
}

int32_t BC3Codec::Decompress(PixelBuffer& source, PixelBuffer& destination)
{
    return DecompressBlocks(
        source, destination, kBlockWords,
        DecompressSteps{
            [this](const uint8_t* block, StagedPixels& out) { DecodeBC3U8(out.bytes, block); },
            [&](uint32_t x, uint32_t y, const StagedPixels& out) { destination.WritePixelsU8(x, y, out.bytes); }},
        DecompressSteps{
            [this](const uint8_t* block, StagedPixels& out) { DecodeBC3F32(out.floats, block); },
            [&](uint32_t x, uint32_t y, const StagedPixels& out) { destination.WritePixelsF32(x, y, out.floats); }});
}

}  // namespace texconv
