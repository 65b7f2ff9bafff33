#include "texconv/bc1to5/BC3TwoChannelCodec.h"

#include "texconv/blockloop/BlockLoop.h"

namespace texconv {

namespace {

constexpr CodecKind kTwoChannelKind = 14;
constexpr uint32_t kBlockWords = 4;

// Positions within a pixel of the byte order (blue, green, red, alpha) and of
// the wide order (red, green, blue, alpha).
enum BytePosition { kByteBlue = 0, kByteGreen = 1, kByteRed = 2, kByteAlpha = 3 };
enum WidePosition { kWideRed = 0, kWideGreen = 1, kWideBlue = 2, kWideAlpha = 3 };

}  // namespace

BC3TwoChannelCodec::BC3TwoChannelCodec() : BC5Codec(kTwoChannelKind) {}

int32_t BC3TwoChannelCodec::Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                                     uintptr_t user1, uintptr_t user2)
{
    // Red moves to alpha as the block is read, so the encode step is plain BC3.
    return CompressBlocks(
        source, destination, kBlockWords, progress, user1, user2,
        CompressSteps{[&](uint32_t x, uint32_t y, StagedPixels& in) {
                          source.ReadPixelsU8(x, y, in.bytes);
                          for (uint8_t* p = in.bytes; p != in.bytes + 64; p += 4) {
                              p[kByteAlpha] = p[kByteRed];
                              p[kByteRed] = 0;
                              p[kByteBlue] = 0;
                          }
                      },
                      [this](const StagedPixels& in, uint8_t* block) { CompressBlockBC3U8(in.bytes, block); }},
        CompressSteps{[&](uint32_t x, uint32_t y, StagedPixels& in) {
                          source.ReadPixelsF32(x, y, in.floats);
                          for (float* p = in.floats; p != in.floats + 64; p += 4) {
                              p[kWideAlpha] = p[kWideRed];
                              p[kWideRed] = 0.0f;
                              p[kWideBlue] = 0.0f;
                          }
                      },
                      [this](const StagedPixels& in, uint8_t* block) { CompressBlockBC3F32(in.floats, block); }});
}

int32_t BC3TwoChannelCodec::Decompress(PixelBuffer& source, PixelBuffer& destination)
{
    return DecompressBlocks(
        source, destination, kBlockWords,
        DecompressSteps{[this](const uint8_t* block, StagedPixels& out) {
                            DecodeBC3U8(out.bytes, block);
                            for (uint8_t* p = out.bytes; p != out.bytes + 64; p += 4) {
                                const uint8_t red = p[kByteAlpha];
                                const uint8_t green = p[kByteGreen];
                                p[kByteRed] = red;
                                p[kByteBlue] = ReconstructZU8(red, green);
                                p[kByteAlpha] = 255;
                            }
                        },
                        WriteWholePixelsU8(destination)},
        DecompressSteps{[this](const uint8_t* block, StagedPixels& out) {
                            DecodeBC3F32(out.floats, block);
                            for (float* p = out.floats; p != out.floats + 64; p += 4) {
                                const float red = p[kWideAlpha];
                                const float green = p[kWideGreen];
                                p[kWideRed] = red;
                                p[kWideBlue] = ReconstructZF32(green, red);
                                p[kWideAlpha] = 1.0f;
                            }
                        },
                        WriteWholePixelsF32(destination)});
}

}  // namespace texconv
