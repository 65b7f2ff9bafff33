// Whole-texture compression through ConvertTexture: 8-bit RGBA into BC1, BC3,
// BC4 and BC5 on a 1024x1024 texture with real detail (the sample image
// tiled to size when it loads, a procedural image otherwise).
#include "support/BenchImage.h"
#include "support/TexconvCalls.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSide = 1024;

const bench::BenchImage& Texture()
{
    static const bench::BenchImage texture = bench::SampleOrProceduralImage(SOURCE_DIR, kSide);
    return texture;
}

void BM_ConvertTexture(benchmark::State& state, TextureFormat format)
{
    const bench::BenchImage& texture = Texture();
    std::vector<uint8_t> blocks(bench::TextureBytes(kSide, kSide, format));
    const TextureDesc source = bench::DescribeTexture(kSide, kSide, FormatRGBA8,
                                                      const_cast<uint8_t*>(texture.bgra.data()),
                                                      uint32_t(texture.bgra.size()));
    const TextureDesc destination =
        bench::DescribeTexture(kSide, kSide, format, blocks.data(), uint32_t(blocks.size()));
    for (auto _ : state) {
        const ConvertResult result = ConvertTexture(&source, &destination, nullptr, nullptr, 0, 0);
        if (result != ConvertOk) {
            state.SkipWithError(bench::ConvertResultName(result));
            break;
        }
        benchmark::DoNotOptimize(blocks.data());
        benchmark::ClobberMemory();
    }
    const int64_t blocksPerTexture = int64_t(kSide / 4) * (kSide / 4);
    state.SetItemsProcessed(state.iterations() * blocksPerTexture);
    state.counters["Mpx"] = benchmark::Counter(double(state.iterations()) * kSide * kSide / 1e6,
                                                 benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_ConvertTexture, BC1, FormatBC1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_ConvertTexture, BC3, FormatBC3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_ConvertTexture, BC4, FormatBC4)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_ConvertTexture, BC5, FormatBC5RG)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace
