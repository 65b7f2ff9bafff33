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
    return CompressBlocks(
        source, destination, kBlockWords, progress, user1, user2,
        CompressSteps{[&](uint32_t x, uint32_t y, StagedPixels& in) { source.ReadPixelsU8(x, y, in.bytes); },
                      [this](const StagedPixels& in, uint8_t* block) {
                          CompressBlockBC1U8(in.bytes, block, kAllowThreeColour);
                      }},
        CompressSteps{[&](uint32_t x, uint32_t y, StagedPixels& in) { source.ReadPixelsF32(x, y, in.floats); },
                      [this](const StagedPixels& in, uint8_t* block) {
                          CompressBlockBC1F32(in.floats, block, kAllowThreeColour);
                      }});
}

int32_t BC1Codec::Decompress(PixelBuffer& source, PixelBuffer& destination)
{
    return DecompressBlocks(
        source, destination, kBlockWords,
        DecompressSteps{
            [this](const uint8_t* block, StagedPixels& out) { DecodeColourU8(out.bytes, block); },
            [&](uint32_t x, uint32_t y, const StagedPixels& out) { destination.WritePixelsU8(x, y, out.bytes); }},
        DecompressSteps{
            [this](const uint8_t* block, StagedPixels& out) { DecodeColourF32(out.floats, block); },
            [&](uint32_t x, uint32_t y, const StagedPixels& out) { destination.WritePixelsF32(x, y, out.floats); }});
}

}  // namespace texconv
