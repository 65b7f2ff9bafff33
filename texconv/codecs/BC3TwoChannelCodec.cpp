#include "texconv/codecs/BC3TwoChannelCodec.h"

#include "texconv/codecs/BlockLoop.h"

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
    alignas(16) uint8_t bytePixels[64] = {};
    alignas(16) float floatPixels[64] = {};
    return CompressBlocks(
        source, destination, kBlockWords, progress, user1, user2,
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadPixelsU8(x, y, bytePixels);
            for (uint8_t* p = bytePixels; p != bytePixels + 64; p += 4) {
                p[kByteAlpha] = p[kByteRed];
                p[kByteRed] = 0;
                p[kByteBlue] = 0;
            }
            CompressBlockBC3U8(bytePixels, block);
        },
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadPixelsF32(x, y, floatPixels);
            for (float* p = floatPixels; p != floatPixels + 64; p += 4) {
                p[kWideAlpha] = p[kWideRed];
                p[kWideRed] = 0.0f;
                p[kWideBlue] = 0.0f;
            }
            CompressBlockBC3F32(floatPixels, block);
        });
}

int32_t BC3TwoChannelCodec::Decompress(PixelBuffer& source, PixelBuffer& destination)
{
    alignas(16) uint8_t bytePixels[64];
    alignas(16) float floatPixels[64];
    return DecompressBlocks(
        source, destination, kBlockWords,
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeBC3U8(bytePixels, block);
            for (uint8_t* p = bytePixels; p != bytePixels + 64; p += 4) {
                const uint8_t red = p[kByteAlpha];
                const uint8_t green = p[kByteGreen];
                p[kByteRed] = red;
                p[kByteBlue] = ReconstructZU8(red, green);
                p[kByteAlpha] = 255;
            }
            destination.WritePixelsU8(x, y, bytePixels);
        },
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeBC3F32(floatPixels, block);
            for (float* p = floatPixels; p != floatPixels + 64; p += 4) {
                const float red = p[kWideAlpha];
                const float green = p[kWideGreen];
                p[kWideRed] = red;
                p[kWideBlue] = ReconstructZF32(green, red);
                p[kWideAlpha] = 1.0f;
            }
            destination.WritePixelsF32(x, y, floatPixels);
        });
}

}  // namespace texconv
