// Blocks per second of the BC1 colour block compressor, scalar, SSE2 and the
// SSE2 routines in their AVX2 build, on
// blocks cut from samples/sample.png and on synthetic hard cases.
#include <benchmark/benchmark.h>

#include <FreeImage.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "texconv/BlockCodec.h"
#include "texconv/bc1to5/blockcomp/ColourBlockCompressor.h"

namespace {

constexpr int kSyntheticBlocks = 1024;
constexpr size_t kMaxSampleBlocks = 16384;  // all of a 512x512 image

struct BlockSet {
    std::vector<uint8_t> bytes;  // 64 bytes per block: channel 0, 1, 2, alpha
    std::vector<float> floats;   // 64 floats per block: red, green, blue, alpha in 0..1
    size_t Count() const { return bytes.size() / 64; }
};

void AddFloats(BlockSet& set)
{
    set.floats.resize(set.bytes.size());
    for (size_t p = 0; p < set.bytes.size(); p += 4) {
        set.floats[p] = set.bytes[p + 2] / 255.0f;
        set.floats[p + 1] = set.bytes[p + 1] / 255.0f;
        set.floats[p + 2] = set.bytes[p] / 255.0f;
        set.floats[p + 3] = set.bytes[p + 3] / 255.0f;
    }
}

template <class Pixel>
BlockSet Synthetic(uint32_t seed, Pixel pixel)
{
    std::mt19937 rng(seed);
    BlockSet set;
    set.bytes.resize(size_t(kSyntheticBlocks) * 64);
    for (int b = 0; b < kSyntheticBlocks; ++b) {
        int base[3], other[3];
        for (int c = 0; c < 3; ++c) {
            base[c] = int(rng() % 256);
            other[c] = int(rng() % 256);
        }
        for (int i = 0; i < 16; ++i) {
            uint8_t* p = &set.bytes[size_t(b) * 64 + 4 * i];
            for (int c = 0; c < 3; ++c) {
                p[c] = uint8_t(pixel(rng, i, base[c], other[c]));
            }
            p[3] = 255;
        }
    }
    AddFloats(set);
    return set;
}

// Sixteen distinct colours anywhere in the cube: the longest fits.
const BlockSet& DistinctColours()
{
    static const BlockSet set =
        Synthetic(1, [](std::mt19937& rng, int, int, int) { return int(rng() % 256); });
    return set;
}

const BlockSet& Gradients()
{
    static const BlockSet set = Synthetic(2, [](std::mt19937&, int i, int base, int other) {
        return base + (other - base) * (i % 4 + i / 4) / 6;
    });
    return set;
}

// Small noise around one colour, as in photographs.
const BlockSet& Noise()
{
    static const BlockSet set = Synthetic(3, [](std::mt19937& rng, int, int base, int) {
        return std::clamp(base + int(rng() % 17) - 8, 0, 255);
    });
    return set;
}

const BlockSet& Sample()
{
    static const BlockSet set = [] {
        BlockSet s;
        const std::string path = std::string(SOURCE_DIR) + "/samples/sample.png";
        FIBITMAP* image = FreeImage_Load(FIF_PNG, path.c_str(), 0);
        if (!image) {
            return s;
        }
        FIBITMAP* rgba = FreeImage_ConvertTo32Bits(image);
        FreeImage_Unload(image);
        if (!rgba) {
            return s;
        }
        const unsigned width = FreeImage_GetWidth(rgba) / 4 * 4;
        const unsigned height = FreeImage_GetHeight(rgba) / 4 * 4;
        for (unsigned by = 0; by < height && s.Count() < kMaxSampleBlocks; by += 4) {
            for (unsigned bx = 0; bx < width && s.Count() < kMaxSampleBlocks; bx += 4) {
                for (unsigned y = 0; y < 4; ++y) {
                    // Bytes blue, green, red, alpha: channel 0 first.
                    const uint8_t* row = FreeImage_GetScanLine(rgba, int(by + y)) + 4 * bx;
                    s.bytes.insert(s.bytes.end(), row, row + 16);
                }
            }
        }
        FreeImage_Unload(rgba);
        AddFloats(s);
        return s;
    }();
    return set;
}

template <bool kFloat>
void Run(benchmark::State& state, const BlockSet& set, texconv::SimdPath path)
{
    if (set.Count() == 0) {
        state.SkipWithError("samples/sample.png not found");
        return;
    }
    if (path == texconv::SimdPath::kAvx2 && !texconv::IsAvx2Available()) {
        state.SkipWithError("the processor has no AVX2");
        return;
    }
    uint8_t block[8];
    for (auto _ : state) {
        for (size_t b = 0; b < set.Count(); ++b) {
            if (kFloat) {
                texconv::CompressColourBlock32F(&set.floats[b * 64], block, 16, path, true);
            } else {
                texconv::CompressColourBlock8(&set.bytes[b * 64], block, 16, path, true);
            }
            benchmark::DoNotOptimize(block);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(set.Count()));
    state.counters["blocks"] = double(set.Count());
}

constexpr texconv::SimdPath kScalar = texconv::SimdPath::kScalar;
constexpr texconv::SimdPath kSse2 = texconv::SimdPath::kSse2;
constexpr texconv::SimdPath kAvx2 = texconv::SimdPath::kAvx2;

#define COLOUR_BENCH(set)                                                                  \
    void BM_Colour8Scalar_##set(benchmark::State& s) { Run<false>(s, set(), kScalar); }    \
    void BM_Colour8Sse2_##set(benchmark::State& s) { Run<false>(s, set(), kSse2); }        \
    void BM_Colour8Avx2_##set(benchmark::State& s) { Run<false>(s, set(), kAvx2); }        \
    void BM_Colour32FScalar_##set(benchmark::State& s) { Run<true>(s, set(), kScalar); }   \
    void BM_Colour32FSse2_##set(benchmark::State& s) { Run<true>(s, set(), kSse2); }       \
    void BM_Colour32FAvx2_##set(benchmark::State& s) { Run<true>(s, set(), kAvx2); }       \
    BENCHMARK(BM_Colour8Scalar_##set);                                                     \
    BENCHMARK(BM_Colour8Sse2_##set);                                                       \
    BENCHMARK(BM_Colour8Avx2_##set);                                                       \
    BENCHMARK(BM_Colour32FScalar_##set);                                                   \
    BENCHMARK(BM_Colour32FSse2_##set);                                                     \
    BENCHMARK(BM_Colour32FAvx2_##set);

COLOUR_BENCH(Sample)
COLOUR_BENCH(DistinctColours)
COLOUR_BENCH(Gradients)
COLOUR_BENCH(Noise)

}  // namespace
