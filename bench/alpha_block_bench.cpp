// Speed of the interpolated alpha block compressor, per block, for both
// entries and the three ramp error builds (scalar, SSE2, the SSE2 routine
// built for AVX2) on four kinds of content.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "texconv/BlockCodec.h"
#include "texconv/bc1to5/blockcomp/AlphaBlockCompressor.h"

namespace {

const char* const kPathNames[] = {"scalar", "sse2", "avx2"};

// The path of argument 1, or false (the benchmark skipped) when the processor lacks it.
bool TakePath(benchmark::State& state, texconv::SimdPath& path)
{
    path = static_cast<texconv::SimdPath>(state.range(1));
    if (path == texconv::SimdPath::kAvx2 && !texconv::IsAvx2Available()) {
        state.SkipWithError("the processor has no AVX2");
        return false;
    }
    return true;
}

enum Content { kSmooth, kNoisy, kTwoValue, kNearEnds };
const char* const kContentNames[] = {"smooth", "noisy", "two-value", "near-0/255"};

using ByteBlock = std::array<uint8_t, 16>;

std::vector<ByteBlock> MakeBlocks(Content content)
{
    std::mt19937 rng(2024 + content);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<ByteBlock> blocks(256);
    for (ByteBlock& v : blocks) {
        const int base = byte(rng);
        const int other = byte(rng);
        const int dx = static_cast<int>(rng() % 25) - 12;
        const int dy = static_cast<int>(rng() % 25) - 12;
        for (int i = 0; i < 16; ++i) {
            int x = 0;
            switch (content) {
            case kSmooth: x = base + dx * (i % 4) + dy * (i / 4); break;
            case kNoisy: x = byte(rng); break;
            case kTwoValue: x = (rng() & 1) ? base : other; break;
            case kNearEnds: {
                const int r = static_cast<int>(rng() % 8);
                x = r < 3 ? 0 : r < 6 ? 255 : base + static_cast<int>(rng() % 21) - 10;
                break;
            }
            }
            v[i] = static_cast<uint8_t>(std::clamp(x, 0, 255));
        }
    }
    return blocks;
}

void BM_AlphaU8(benchmark::State& state)
{
    const auto content = static_cast<Content>(state.range(0));
    texconv::SimdPath path;
    if (!TakePath(state, path)) return;
    const std::vector<ByteBlock> blocks = MakeBlocks(content);
    uint8_t out[8];
    size_t i = 0;
    for (auto _ : state) {
        texconv::CompressInterpAlphaU8(blocks[i].data(), out, path);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % blocks.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::string(kContentNames[content]) + " " + kPathNames[state.range(1)]);
}

void BM_AlphaF32(benchmark::State& state)
{
    const auto content = static_cast<Content>(state.range(0));
    texconv::SimdPath path;
    if (!TakePath(state, path)) return;
    const std::vector<ByteBlock> bytes = MakeBlocks(content);
    std::vector<std::array<float, 16>> blocks(bytes.size());
    for (size_t b = 0; b < bytes.size(); ++b) {
        for (int i = 0; i < 16; ++i) {
            blocks[b][i] = bytes[b][i] / 255.0f;
        }
    }
    uint8_t out[8];
    size_t i = 0;
    for (auto _ : state) {
        texconv::CompressInterpAlphaF32(blocks[i].data(), out, path);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % blocks.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::string(kContentNames[content]) + " " + kPathNames[state.range(1)]);
}

void AllCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"content", "path"});
    for (int content = kSmooth; content <= kNearEnds; ++content) {
        for (int path = 0; path <= 2; ++path) {
            b->Args({content, path});
        }
    }
}

}  // namespace

BENCHMARK(BM_AlphaU8)->Apply(AllCases);
BENCHMARK(BM_AlphaF32)->Apply(AllCases);
