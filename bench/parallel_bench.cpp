// Scaling of whole-texture compression over threads: ConvertTexture from
// 8-bit RGBA to BC1, BC3 and BC4 on a 2048x2048 texture with 1, 2, 4, 8 and
// all threads (omp_set_num_threads), reported as blocks per second, BC4 also
// on near-constant data (the cheapest blocks of all), and every
// side from 8 to 512 to BC1 and to BC4 (the cheapest blocks) on one thread
// and on all, around the point where the blocks start to be spread over
// threads. Time is wall time; CPU is the CPU time of the whole process, all
// threads together, so CPU / Time is the number of cores kept busy.
// (Decompression always runs on the calling thread.)
#include <benchmark/benchmark.h>

#include <omp.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "texconv/texconv.h"

namespace {

enum class Content { Gradients, NearConstant };

// Gradients with a diagonal edge and xorshift noise, bytes blue, green, red,
// alpha; near-constant content is one grey with every 97th pixel one higher.
std::vector<uint8_t> MakeImage(uint32_t width, uint32_t height, Content content = Content::Gradients)
{
    if (content == Content::NearConstant) {
        std::vector<uint8_t> memory(size_t{width} * height * 4, 128);
        for (size_t i = 0; i < memory.size(); i += 97 * 4) memory[i + 2] = 129;
        return memory;
    }
    std::vector<uint8_t> memory(size_t{width} * height * 4);
    uint32_t state = 0x9E3779B9u;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const uint32_t noise = state % 24;
            const bool edge = x > y;
            uint8_t* p = &memory[(size_t{y} * width + x) * 4];
            p[0] = static_cast<uint8_t>((edge ? 255 - x * 255 / width : y * 255 / height) ^ noise);
            p[1] = static_cast<uint8_t>(((x + y) * 255 / (width + height)) + noise / 2);
            p[2] = static_cast<uint8_t>((edge ? x * 255 / width : 200) - noise);
            p[3] = static_cast<uint8_t>(255 - (y * 255 / height) / 2 + noise / 4);
        }
    }
    return memory;
}

uint32_t BlockBytes(int32_t format) { return format == FormatBC1 || format == FormatBC4 ? 8 : 16; }

// The last argument is the thread count, 0 for all processors.
int ThreadsOf(const benchmark::State& state, int argument)
{
    const int64_t threads = state.range(argument);
    return threads == 0 ? omp_get_num_procs() : static_cast<int>(threads);
}

void Compress(benchmark::State& state, int32_t format, uint32_t width, uint32_t height, int threadArgument,
              Content content = Content::Gradients)
{
    const int threads = ThreadsOf(state, threadArgument);
    omp_set_num_threads(threads);
    std::vector<uint8_t> pixels = MakeImage(width, height, content);
    const uint64_t blockCount = uint64_t{(width + 3) / 4} * ((height + 3) / 4);
    std::vector<uint8_t> blocks(blockCount * BlockBytes(format));
    const TextureDesc source{sizeof(TextureDesc), width, height, 0, FormatRGBA8,
                             static_cast<uint32_t>(pixels.size()), pixels.data()};
    const TextureDesc target{sizeof(TextureDesc), width, height, 0, format,
                             static_cast<uint32_t>(blocks.size()), blocks.data()};
    for (auto _ : state) {
        if (ConvertTexture(&source, &target, nullptr, nullptr, 0, 0) != ConvertOk) {
            state.SkipWithError("ConvertTexture failed");
            break;
        }
        benchmark::DoNotOptimize(blocks.data());
    }
    state.counters["threads"] = threads;
    state.counters["blocks/s"] =
        benchmark::Counter(static_cast<double>(blockCount * state.iterations()), benchmark::Counter::kIsRate);
}

void ThreadCounts(benchmark::internal::Benchmark* b)
{
    for (int threads : {1, 2, 4, 8, 0}) b->Arg(threads);
    b->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

// Args: side, thread count.
void SmallSides(benchmark::internal::Benchmark* b)
{
    for (int side = 8; side <= 512; side *= 2) {
        for (int threads : {1, 0}) b->Args({side, threads});
    }
    b->ArgNames({"side", "threads"})->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
}

void BM_CompressBC1_2048(benchmark::State& state) { Compress(state, FormatBC1, 2048, 2048, 0); }
void BM_CompressBC3_2048(benchmark::State& state) { Compress(state, FormatBC3, 2048, 2048, 0); }
void BM_CompressBC4_2048(benchmark::State& state) { Compress(state, FormatBC4, 2048, 2048, 0); }
void BM_CompressBC4_2048_NearConstant(benchmark::State& state)
{
    Compress(state, FormatBC4, 2048, 2048, 0, Content::NearConstant);
}
void CompressSquare(benchmark::State& state, int32_t format)
{
    const uint32_t side = static_cast<uint32_t>(state.range(0));
    Compress(state, format, side, side, 1);
}
void BM_CompressBC1_Side(benchmark::State& state) { CompressSquare(state, FormatBC1); }
void BM_CompressBC4_Side(benchmark::State& state) { CompressSquare(state, FormatBC4); }

// One call every 50 ms, as a program that compresses now and then: besides
// the time of a call, "cpu/call" is the processor time of the whole process
// per call, pauses included, so it also counts whatever idle threads spend
// between the calls. Args: side, thread count.
void BM_CompressBC1_Paced(benchmark::State& state)
{
    const uint32_t side = static_cast<uint32_t>(state.range(0));
    omp_set_num_threads(ThreadsOf(state, 1));
    std::vector<uint8_t> pixels = MakeImage(side, side);
    std::vector<uint8_t> blocks(size_t{side / 4} * (side / 4) * BlockBytes(FormatBC1));
    const TextureDesc source{sizeof(TextureDesc), side, side, 0, FormatRGBA8,
                             static_cast<uint32_t>(pixels.size()), pixels.data()};
    const TextureDesc target{sizeof(TextureDesc), side, side, 0, FormatBC1,
                             static_cast<uint32_t>(blocks.size()), blocks.data()};
    const std::clock_t before = std::clock();
    for (auto _ : state) {
        if (ConvertTexture(&source, &target, nullptr, nullptr, 0, 0) != ConvertOk) {
            state.SkipWithError("ConvertTexture failed");
            break;
        }
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state.ResumeTiming();
    }
    const double seconds = static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
    state.counters["cpu/call"] = seconds / static_cast<double>(state.iterations());
}

void PacedSides(benchmark::internal::Benchmark* b)
{
    for (int side : {64, 256, 1024}) {
        for (int threads : {1, 0}) b->Args({side, threads});
    }
    b->ArgNames({"side", "threads"})->Iterations(10)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK(BM_CompressBC1_2048)->Apply(ThreadCounts);
BENCHMARK(BM_CompressBC3_2048)->Apply(ThreadCounts);
BENCHMARK(BM_CompressBC4_2048)->Apply(ThreadCounts);
BENCHMARK(BM_CompressBC4_2048_NearConstant)->Apply(ThreadCounts);
BENCHMARK(BM_CompressBC1_Side)->Apply(SmallSides);
BENCHMARK(BM_CompressBC4_Side)->Apply(SmallSides);
BENCHMARK(BM_CompressBC1_Paced)->Apply(PacedSides);

}  // namespace
