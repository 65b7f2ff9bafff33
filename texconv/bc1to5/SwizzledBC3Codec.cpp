#include "texconv/bc1to5/SwizzledBC3Codec.h"

#include "texconv/blockloop/BlockLoop.h"

namespace texconv {

namespace {
constexpr uint32_t kBlockWords = 4;
}

SwizzledBC3Codec::SwizzledBC3Codec(CodecKind kind) : BlockCodec(kind) {}

// The swizzle operations move pixels between the buffers and the staged
// blocks, so they run on the calling thread with the other buffer accesses.
int32_t SwizzledBC3Codec::Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                                   uintptr_t user1, uintptr_t user2)
{
    return CompressBlocks(
        source, destination, kBlockWords, progress, user1, user2,
        CompressSteps{
            [&](uint32_t x, uint32_t y, StagedPixels& in) { ReadSwizzledBlockU8(source, x, y, in.bytes); },
            [this](const StagedPixels& in, uint8_t* block) { CompressBlockBC3U8(in.bytes, block); }},
        CompressSteps{
            [&](uint32_t x, uint32_t y, StagedPixels& in) { ReadSwizzledBlockF32(source, x, y, in.floats); },
            [this](const StagedPixels& in, uint8_t* block) { CompressBlockBC3F32(in.floats, block); }});
}

int32_t SwizzledBC3Codec::Decompress(PixelBuffer& source, PixelBuffer& destination)
{
    return DecompressBlocks(
        source, destination, kBlockWords,
        DecompressSteps{[this](const uint8_t* block, StagedPixels& out) { DecodeBC3U8(out.bytes, block); },
                        [&](uint32_t x, uint32_t y, const StagedPixels& out) {
                            WriteSwizzledBlockU8(destination, x, y, out.bytes);
                        }},
        DecompressSteps{[this](const uint8_t* block, StagedPixels& out) { DecodeBC3F32(out.floats, block); },
                        [&](uint32_t x, uint32_t y, const StagedPixels& out) {
                            WriteSwizzledBlockF32(destination, x, y, out.floats);
                        }});
}

}  // namespace texconv
