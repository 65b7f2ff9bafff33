// The three efforts of every compressed format family side by side, one
// thread: BC1, BC3, BC4, BC5, BC7 and ASTC 4x4 and 6x6 from the sample image
// tiled to 512x512 (8-bit), BC6H of both kinds and ASTC 6x6 HDR from the
// same image spread over twelve stops (floats, 2^-6 to 2^6). Time is wall
// time of one ConvertTexture call on the whole texture; the rate is in
// megapixels per second. Pin the process to one core for steady figures:
//
//   taskset -c 3 build/effort_bench --benchmark_repetitions=5
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include "support/BenchImage.h"
#include "support/TexconvCalls.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSide = 512;

const bench::BenchImage& Texture()
{
    static const bench::BenchImage texture = bench::SampleOrProceduralImage(SOURCE_DIR, kSide);
    return texture;
}

// The texture as floats, red, green, blue, alpha: each 8-bit value v becomes
// 2^(12 v / 255 - 6).
const std::vector<float>& HdrTexture()
{
    static const std::vector<float> floats = [] {
        const bench::BenchImage& texture = Texture();
        std::vector<float> made(texture.PixelCount() * 4);
        for (size_t p = 0; p < texture.PixelCount(); ++p) {
            const uint8_t* pixel = &texture.bgra[p * 4];
            const int order[3] = {bench::kRed, bench::kGreen, bench::kBlue};
            for (int c = 0; c < 3; ++c) made[p * 4 + c] = std::exp2(12.0f * pixel[order[c]] / 255.0f - 6.0f);
            made[p * 4 + 3] = 1.0f;
        }
        return made;
    }();
    return floats;
}

bool TakesFloats(int32_t format)
{
    return format == FormatBC6H || format == FormatBC6HSigned || format == FormatASTC6x6HDR;
}

// Args: format, quality.
void BM_Effort(benchmark::State& state)
{
    omp_set_num_threads(1);
    const auto format = static_cast<TextureFormat>(state.range(0));
    const auto quality = static_cast<ConvertQuality>(state.range(1));
    const bool floats = TakesFloats(format);
    const TextureFormat sourceFormat = floats ? FormatRGBAFloat : FormatRGBA8;
    uint8_t* pixels = floats ? reinterpret_cast<uint8_t*>(const_cast<float*>(HdrTexture().data()))
                             : const_cast<uint8_t*>(Texture().bgra.data());
    const TextureDesc source =
        bench::DescribeTexture(kSide, kSide, sourceFormat, pixels, bench::TextureBytes(kSide, kSide, sourceFormat));
    std::vector<uint8_t> blocks(bench::TextureBytes(kSide, kSide, format));
    const TextureDesc destination =
        bench::DescribeTexture(kSide, kSide, format, blocks.data(), static_cast<uint32_t>(blocks.size()));
    const ConvertOptions options = bench::QualityOptions(quality);
    for (auto _ : state) {
        const ConvertResult result = ConvertTexture(&source, &destination, &options, nullptr, 0, 0);
        if (result != ConvertOk) {
            state.SkipWithError(bench::ConvertResultName(result));
            break;
        }
        benchmark::DoNotOptimize(blocks.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(double(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

void EffortCases(benchmark::internal::Benchmark* b)
{
    const int64_t formats[] = {FormatBC1,  FormatBC3,        FormatBC4,     FormatBC5RG,   FormatBC7,
                               FormatBC6H, FormatBC6HSigned, FormatASTC4x4, FormatASTC6x6, FormatASTC6x6HDR};
    for (int64_t format : formats) {
        for (int64_t quality : {ConvertQualityFast, ConvertQualityNormal, ConvertQualityBest}) b->Args({format, quality});
    }
    b->ArgNames({"format", "quality"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
}

BENCHMARK(BM_Effort)->Apply(EffortCases);

}  // namespace
