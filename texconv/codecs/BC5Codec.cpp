#include "texconv/codecs/BC5Codec.h"

#include <cmath>

#include "texconv/buffers/TruncateToInt.h"
#include "texconv/codecs/BlockLoop.h"

namespace texconv {

namespace {

constexpr uint32_t kBlockWords = 4;
constexpr CodecKind kGreenFirstKind = 12;

// The float nearest 1/255 (bits 0x3B808081).
constexpr float kByteScale = 1.0f / 255.0f;

struct HalfOffsets {
    uint32_t red;
    uint32_t green;
};

HalfOffsets OffsetsForKind(CodecKind kind)
{
    if (kind == kGreenFirstKind) return {8, 0};
    return {0, 8};
}

}  // namespace

BC5Codec::BC5Codec(CodecKind kind) : BlockCodec(kind) {}

int32_t BC5Codec::Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                           uintptr_t user1, uintptr_t user2)
{
    const HalfOffsets offsets = OffsetsForKind(GetKind());
    alignas(16) uint8_t byteValues[16] = {};
    alignas(16) float floatValues[16] = {};
    return CompressBlocks(
        source, destination, kBlockWords, progress, user1, user2,
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadRedU8(x, y, byteValues);
            CompressBlockAlphaU8(byteValues, block + offsets.red);
            source.ReadGreenU8(x, y, byteValues);
            CompressBlockAlphaU8(byteValues, block + offsets.green);
        },
        [&](uint32_t x, uint32_t y, uint8_t* block) {
            source.ReadRedF32(x, y, floatValues);
            CompressBlockAlphaF32(floatValues, block + offsets.red);
            source.ReadGreenF32(x, y, floatValues);
            CompressBlockAlphaF32(floatValues, block + offsets.green);
        });
}

int32_t BC5Codec::Decompress(PixelBuffer& source, PixelBuffer& destination)
{
    const HalfOffsets offsets = OffsetsForKind(GetKind());
    alignas(16) uint8_t byteRed[16], byteGreen[16], byteBlue[16];
    alignas(16) float floatRed[16], floatGreen[16], floatBlue[16];
    alignas(16) const uint8_t byteZeros[16] = {};
    alignas(16) const float floatZeros[16] = {};
    return DecompressBlocks(
        source, destination, kBlockWords,
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeInterpAlphaU8(byteRed, block + offsets.red);
            destination.WriteRedU8(x, y, byteRed);
            DecodeInterpAlphaU8(byteGreen, block + offsets.green);
            destination.WriteGreenU8(x, y, byteGreen);
            ReconstructZBlockU8(byteRed, byteGreen, byteBlue);
            destination.WriteBlueU8(x, y, byteBlue);
            destination.WriteAlphaU8(x, y, byteZeros);
        },
        [&](uint32_t x, uint32_t y, const uint8_t* block) {
            DecodeInterpAlphaF32(floatRed, block + offsets.red);
            destination.WriteRedF32(x, y, floatRed);
            DecodeInterpAlphaF32(floatGreen, block + offsets.green);
            destination.WriteGreenF32(x, y, floatGreen);
            ReconstructZBlockF32(floatRed, floatGreen, floatBlue);
            destination.WriteBlueF32(x, y, floatBlue);
            destination.WriteAlphaF32(x, y, floatZeros);
        });
}

void BC5Codec::ReconstructZBlockF32(const float* first, const float* second, float* output)
{
    for (int i = 0; i < 16; ++i) output[i] = ReconstructZF32(first[i], second[i]);
}

void BC5Codec::ReconstructZBlockU8(const uint8_t* first, const uint8_t* second, uint8_t* output)
{
    for (int i = 0; i < 16; ++i) output[i] = ReconstructZU8(first[i], second[i]);
}

float BC5Codec::ReconstructZF32(float a, float b)
{
    const double x = 2.0 * a - 1.0;
    const double y = 2.0 * b - 1.0;
    double s = x * x + y * y;
    if (!(s < 1.0)) s = 1.0;
    return static_cast<float>((std::sqrt(1.0 - s) + 1.0) * 0.5);
}

uint8_t BC5Codec::ReconstructZU8(uint8_t a, uint8_t b)
{
    const double x = 2.0 * (static_cast<double>(a) * kByteScale) - 1.0;
    const double y = 2.0 * (static_cast<double>(b) * kByteScale) - 1.0;
    double s = x * x + y * y;
    if (!(s < 1.0)) s = 1.0;
    const double z = 127.0 * std::sqrt(1.0 - s) + 128.0;
    if (!(z < 255.0)) return 255;
    if (!(z > 0.0)) return 0;
    return static_cast<uint8_t>(TruncateToInt(z));
}

}  // namespace texconv
