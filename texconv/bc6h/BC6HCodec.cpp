#include "texconv/bc6h/BC6HCodec.h"

#include <cstring>

#include "texconv/buffers/HalfFloat.h"
#include "texconv/bc6h/Bc6hDecoder.h"
#include "texconv/blockloop/BlockLoop.h"

namespace texconv {

namespace {

constexpr uint32_t kBlockWords = 4;
constexpr CodecKind kSignedKind = FormatBC6HSigned - 1;

bc6h::SearchLevel LevelOf(float quality)
{
    if (quality == static_cast<float>(ConvertQualityFast)) return bc6h::SearchLevel::Fast;
    if (quality == static_cast<float>(ConvertQualityBest)) return bc6h::SearchLevel::Best;
    return bc6h::SearchLevel::Normal;
}

void DecodeFloats(const uint8_t* block, bool isSigned, bool clampToUnit, float* pixels)
{
    uint16_t halves[48];
    bc6h::DecodeBlock(block, isSigned, halves);
    for (int p = 0; p < 16; ++p) {
        for (int c = 0; c < 3; ++c) {
            float value = HalfToFloat(halves[3 * p + c]);
            if (clampToUnit) value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
            pixels[4 * p + c] = value;
        }
        pixels[4 * p + 3] = 1.0f;
    }
}

}  // namespace

BC6HCodec::BC6HCodec(CodecKind kind) : BlockCodec(kind) {}

bool BC6HCodec::IsSigned() const { return kind == kSignedKind; }

bool BC6HCodec::SetFloatParameter(const char* name, float value)
{
    if (name != nullptr && std::strcmp(name, "Quality") == 0) {
        quality = value;
        return true;
    }
    return BlockCodec::SetFloatParameter(name, value);
}

bool BC6HCodec::GetFloatParameter(const char* name, float* value)
{
    if (name != nullptr && value != nullptr && std::strcmp(name, "Quality") == 0) {
        *value = quality;
        return true;
    }
    return BlockCodec::GetFloatParameter(name, value);
}

// Every source is read as floats: 8-bit and 16-bit values scale to 0..1.
int32_t BC6HCodec::Compress(PixelBuffer& source, PixelBuffer& destination, ProgressProc progress,
                            uintptr_t user1, uintptr_t user2)
{
    const bool isSigned = IsSigned();
    const bc6h::SearchLevel level = LevelOf(quality);
    const SimdPath path = SelectSimdPath(useSSE2, useAVX2);
    const auto steps =
        CompressSteps{ReadWholePixelsF32(source), [isSigned, level, path](const StagedPixels& in, uint8_t* block) {
                          bc6h::EncodeBlock(in.floats, isSigned, level, path, block);
                      }};
    return CompressBlocks(source, destination, kBlockWords, progress, user1, user2, steps, steps);
}

int32_t BC6HCodec::Decompress(PixelBuffer& source, PixelBuffer& destination)
{
    const bool isSigned = IsSigned();
    return DecompressBlocks(
        source, destination, kBlockWords,
        DecompressSteps{[isSigned](const uint8_t* block, StagedPixels& out) { DecodeFloats(block, isSigned, true, out.floats); },
                        WriteWholePixelsF32(destination)},
        DecompressSteps{[isSigned](const uint8_t* block, StagedPixels& out) { DecodeFloats(block, isSigned, false, out.floats); },
                        WriteWholePixelsF32(destination)});
}

}  // namespace texconv
