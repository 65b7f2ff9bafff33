// The colour and alpha block compressors, scalar and SSE2, on arbitrary
// pixels: any float bit pattern (NaN, infinities, huge, negative and
// subnormal values) and any bytes. Each call must end (libFuzzer's -timeout
// catches a loop that does not) and write every byte of its block, and the
// AVX2 build of the SSE2 routines must write the bytes of the baseline build.
// The codecs' per-block entry points run too, with weights taken from the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FuzzInput.h"
#include "texconv/BlockCodec.h"
#include "texconv/bc1to5/blockcomp/AlphaBlockCompressor.h"
#include "texconv/bc1to5/blockcomp/ColourBlockCompressor.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "block_compressors_fuzz: %s left bytes of its block unwritten\n", what);
    std::abort();
}

// Runs compress twice over two different fills of the block; bytes that
// differ between the runs were never written.
template <class Compress>
void CheckWritesAll(const char* name, size_t blockSize, Compress compress)
{
    alignas(16) uint8_t first[16];
    alignas(16) uint8_t second[16];
    std::memset(first, 0x00, sizeof first);
    std::memset(second, 0xFF, sizeof second);
    compress(first);
    compress(second);
    if (std::memcmp(first, second, blockSize) != 0) Fail(name);
    for (size_t i = blockSize; i < 16; ++i) {
        if (first[i] != 0x00 || second[i] != 0xFF) Fail(name);
    }
}

// Compresses with compress(path, block) on the SSE2 path and, where the
// processor has AVX2, on the AVX2 build of it; the blocks must agree.
template <class Compress>
void CheckSameOnBothBuilds(const char* name, Compress compress)
{
    if (!texconv::IsSse2Available() || !texconv::IsAvx2Available()) return;
    uint8_t sse2[8];
    uint8_t avx2[8];
    compress(texconv::SimdPath::kSse2, sse2);
    compress(texconv::SimdPath::kAvx2, avx2);
    if (std::memcmp(sse2, avx2, sizeof sse2) != 0) {
        std::fprintf(stderr, "block_compressors_fuzz: %s differs between the SSE2 and AVX2 builds\n", name);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace texconv;
    FuzzInput in(bytes, size);
    const uint8_t flags = in.Byte();
    const bool useSSE2 = (flags & 1) && IsSse2Available();
    const bool allowThree = flags & 2;
    // The compressors take whole blocks; the count is still checked.
    const int32_t count = (flags & 4) ? static_cast<int32_t>(in.Byte()) - 8 : 16;

    alignas(16) float pixels[64];
    for (float& v : pixels) v = in.Float();
    alignas(16) uint8_t bytePixels[64];
    std::memcpy(bytePixels, pixels, sizeof bytePixels);
    alignas(16) float values[16];
    std::memcpy(values, pixels + 16 * (flags >> 6), sizeof values);
    alignas(16) uint8_t byteValues[16];
    std::memcpy(byteValues, bytePixels + 16 * (flags >> 6), sizeof byteValues);

    CheckWritesAll("CompressColourBlock32F", 8,
                   [&](uint8_t* b) { CompressColourBlock32F(pixels, b, count, useSSE2, allowThree); });
    CheckWritesAll("CompressColourBlock8", 8,
                   [&](uint8_t* b) { CompressColourBlock8(bytePixels, b, count, useSSE2, allowThree); });
    CheckWritesAll("CompressInterpAlphaF32", 8, [&](uint8_t* b) { CompressInterpAlphaF32(values, b, useSSE2); });
    CheckWritesAll("CompressInterpAlphaU8", 8, [&](uint8_t* b) { CompressInterpAlphaU8(byteValues, b, useSSE2); });

    CheckSameOnBothBuilds("CompressColourBlock32F", [&](SimdPath path, uint8_t* b) {
        CompressColourBlock32F(pixels, b, count, path, allowThree);
    });
    CheckSameOnBothBuilds("CompressColourBlock8", [&](SimdPath path, uint8_t* b) {
        CompressColourBlock8(bytePixels, b, count, path, allowThree);
    });
    CheckSameOnBothBuilds("CompressInterpAlphaF32",
                          [&](SimdPath path, uint8_t* b) { CompressInterpAlphaF32(values, b, path); });
    CheckSameOnBothBuilds("CompressInterpAlphaU8",
                          [&](SimdPath path, uint8_t* b) { CompressInterpAlphaU8(byteValues, b, path); });

    if (flags & 8) {
        std::unique_ptr<Codec> codec(CreateCodec(2 + in.Byte() % 13));
        BlockCodec& c = static_cast<BlockCodec&>(*codec);
        c.SetBoolParameter("UseSSE2", useSSE2);
        c.SetBoolParameter("UseAdaptiveWeighting", flags & 16);
        c.SetFloatParameter("WeightR", in.Float());
        c.SetFloatParameter("WeightG", in.Float());
        c.SetFloatParameter("WeightB", in.Float());
        CheckWritesAll("CompressBlockBC1F32", 8, [&](uint8_t* b) { c.CompressBlockBC1F32(pixels, b, allowThree); });
        CheckWritesAll("CompressBlockBC1U8", 8, [&](uint8_t* b) { c.CompressBlockBC1U8(bytePixels, b, allowThree); });
        CheckWritesAll("CompressBlockBC3F32", 16, [&](uint8_t* b) { c.CompressBlockBC3F32(pixels, b); });
        CheckWritesAll("CompressBlockBC3U8", 16, [&](uint8_t* b) { c.CompressBlockBC3U8(bytePixels, b); });
        CheckWritesAll("EncodeBC2F32", 16, [&](uint8_t* b) { c.EncodeBC2F32(pixels, b); });
        CheckWritesAll("EncodeExplicitAlphaF32", 8, [&](uint8_t* b) { c.EncodeExplicitAlphaF32(values, b); });
    }
    return 0;
}
