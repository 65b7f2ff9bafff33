// Threads that wait for work sleep: while the progress callback holds up the
// calling thread, the other threads of a compression take no processor time.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "tests/support/codec_images.h"
#include "texconv/texconv.h"

using namespace codectest;

namespace {

constexpr auto kPause = std::chrono::milliseconds(200);

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int32_t PauseAfterEveryRow(float, uintptr_t rows, uintptr_t)
{
    ++*reinterpret_cast<int*>(rows);
    std::this_thread::sleep_for(kPause);
    return 0;
}

// 8192x16: 4 rows of 2048 flat (cheap) blocks, twice what the ring of staged
// blocks holds, so that blocks are still unclaimed while the callback pauses.
TEST(ParallelWaiting, OtherThreadsSleepWhileTheCallbackPauses)
{
    // At least four threads, also on a machine of fewer processors: threads
    // that polled would then still fill every processor through the pauses.
    const int threads = std::max(4, omp_get_num_procs());
    omp_set_num_threads(threads);
    const uint32_t width = 8192;
    const uint32_t height = 16;
    std::vector<uint8_t> pixels = ToMemory(FlatImage(width, height, {90, 140, 200, 255}), FormatRGBA8);
    std::vector<uint8_t> blocks = TextureMemory(width, height, FormatBC1);
    const TextureDesc from = Describe(width, height, FormatRGBA8, pixels);
    const TextureDesc to = Describe(width, height, FormatBC1, blocks);

    int rows = 0;
    const double before = ProcessCpuSeconds();
    ASSERT_EQ(ConvertTexture(&from, &to, nullptr, PauseAfterEveryRow, reinterpret_cast<uintptr_t>(&rows), 0),
              ConvertOk);
    const double used = ProcessCpuSeconds() - before;
    ASSERT_EQ(rows, 4);
    // Threads polling through the three pauses before the last row would
    // take 3 x 200 ms for each of at least two threads; sleeping ones take
    // next to nothing, leaving only the compression itself (a few ms, some
    // tens under the sanitizers).
    const double pauses = 3 * std::chrono::duration<double>(kPause).count();
    EXPECT_LT(used, pauses) << "processor time " << used << " s across " << threads << " threads";
}

}  // namespace
