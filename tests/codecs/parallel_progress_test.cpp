// Progress and cancellation while the blocks are spread over threads: the
// callback runs on the calling thread, once per block row in row order with
// the same percentages as on one thread, after the row is completely written;
// a stop after row j leaves every later row untouched.
#include <gtest/gtest.h>

#include <omp.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/codec_images.h"
#include "texconv/texconv.h"

using namespace codectest;

namespace {

// Fills the destination before each compression, so a byte that still holds it counts as not yet
// written.
constexpr uint8_t kGuard = 0xA5;

struct Texture {
    uint32_t width;
    uint32_t height;
    int32_t format;
};

// 203x77: 20 rows of 51 blocks, all staged at once; 4099x17: 5 rows of 1025
// blocks, more than the ring of staged blocks holds.
const Texture kTextures[] = {{203, 77, FormatBC1}, {203, 77, FormatBC3}, {4099, 17, FormatBC1}};

// What one callback saw, judged while it ran: once the conversion has returned, the memory no
// longer shows which rows were complete at that moment.
struct Call {
    float percent;
    bool onCallingThread;
    bool rowsSoFarWritten;  // rows 0..j hold their final blocks
    bool laterRowsUntouched;
};

// Reaches the callback as an integer through its first user argument. The pointers are borrowed,
// so both vectors must outlive the conversion, and the destination must not be reallocated during
// it.
struct Recorder {
    const std::vector<uint8_t>* destination;
    const std::vector<uint8_t>* expected;  // null: do not check the memory
    size_t rowBytes;
    std::thread::id callingThread;
    int stopAfterRow;  // -1: never stop
    std::vector<Call> calls;
};

// An empty range gives true, which the check after the last row relies on, as no bytes follow it.
bool AllEqual(const uint8_t* begin, const uint8_t* end, uint8_t value)
{
    for (const uint8_t* p = begin; p != end; ++p) {
        if (*p != value) return false;
    }
    return true;
}

// The callback gets no row number, so the count of calls recorded so far serves as one; this holds
// only with one call per row, in row order.
int32_t Record(float percent, uintptr_t user1, uintptr_t)
{
    Recorder& r = *reinterpret_cast<Recorder*>(user1);
    const size_t row = r.calls.size();
    // Both memory flags start as true and stay so when there are no expected blocks, so they mean
    // nothing in such a run.
    Call call{percent, std::this_thread::get_id() == r.callingThread, true, true};
    if (r.expected != nullptr) {
        const uint8_t* memory = r.destination->data();
        // Row j is included: with rows of 408 bytes, the call for row 2 compares bytes 0 to 1223
        // and expects the guard from 1224 on.
        const size_t done = (row + 1) * r.rowBytes;
        call.rowsSoFarWritten = std::memcmp(memory, r.expected->data(), done) == 0;
        call.laterRowsUntouched = AllEqual(memory + done, memory + r.destination->size(), kGuard);
    }
    r.calls.push_back(call);
    return static_cast<int>(row) == r.stopAfterRow ? 1 : 0;
}

struct Outcome {
    ConvertResult result;
    std::vector<uint8_t> blocks;
    std::vector<Call> calls;
};

Outcome Compress(const Texture& t, int threads, const std::vector<uint8_t>* expected, int stopAfterRow)
{
    omp_set_num_threads(threads);
    std::vector<uint8_t> pixels = ToMemory(NoisyImage(t.width, t.height, 3), FormatRGBA8);
    Outcome run{ConvertOk, TextureMemory(t.width, t.height, t.format, 0, kGuard), {}};
    // The row count is rounded up to whole blocks: height 77 gives 20 rows, height 17 gives 5.
    Recorder recorder{&run.blocks, expected, run.blocks.size() / ((t.height + 3) / 4), std::this_thread::get_id(),
                      stopAfterRow, {}};
    const TextureDesc from = Describe(t.width, t.height, FormatRGBA8, pixels);
    const TextureDesc to = Describe(t.width, t.height, t.format, run.blocks);
    run.result = ConvertTexture(&from, &to, nullptr, Record, reinterpret_cast<uintptr_t>(&recorder), 0);
    run.calls = recorder.calls;
    return run;
}

class ParallelProgress : public testing::TestWithParam<Texture> {
protected:
    // The OpenMP thread count outlives the test, so it is put back for whatever runs next in this
    // process.
    void TearDown() override { omp_set_num_threads(omp_get_num_procs()); }
};

TEST_P(ParallelProgress, CallbackSequenceMatchesOneThread)
{
    const Texture& t = GetParam();
    // The reference run has no expected blocks to check against, because its own output becomes
    // the expectation for the runs below.
    const Outcome single = Compress(t, 1, nullptr, -1);
    ASSERT_EQ(single.result, ConvertOk);
    ASSERT_EQ(single.calls.size(), (t.height + 3) / 4);
    for (int threads : {2, omp_get_num_procs()}) {
        const Outcome spread = Compress(t, threads, &single.blocks, -1);
        ASSERT_EQ(spread.result, ConvertOk);
        EXPECT_EQ(spread.blocks, single.blocks);
        // Must stop the test on a mismatch, since the loop below indexes both call lists with the
        // same row.
        ASSERT_EQ(spread.calls.size(), single.calls.size()) << threads << " threads";
        for (size_t row = 0; row < spread.calls.size(); ++row) {
            const Call& call = spread.calls[row];
            EXPECT_EQ(call.percent, single.calls[row].percent) << "row " << row;
            EXPECT_TRUE(call.onCallingThread) << "row " << row;
            EXPECT_TRUE(call.rowsSoFarWritten) << "row " << row;
            EXPECT_TRUE(call.laterRowsUntouched) << "row " << row;
        }
    }
}

TEST_P(ParallelProgress, StopAfterARowLeavesLaterRowsUntouched)
{
    const Texture& t = GetParam();
    const Outcome single = Compress(t, 1, nullptr, -1);
    const size_t rows = (t.height + 3) / 4;
    const size_t rowBytes = single.blocks.size() / rows;
    // The first row, an early one and the last: 0, 2 and 19 for 20 rows, 0, 2 and 4 for 5. A stop
    // after the last row must still report cancellation, although every block is written by then.
    for (int stopAfter : {0, 2, static_cast<int>(rows) - 1}) {
        const Outcome stopped = Compress(t, omp_get_num_procs(), &single.blocks, stopAfter);
        EXPECT_EQ(stopped.result, ConvertCancelled) << "stop after " << stopAfter;
        EXPECT_EQ(stopped.calls.size(), static_cast<size_t>(stopAfter + 1));
        const size_t done = (stopAfter + 1) * rowBytes;
        EXPECT_EQ(std::memcmp(stopped.blocks.data(), single.blocks.data(), done), 0) << "stop after " << stopAfter;
        EXPECT_TRUE(AllEqual(stopped.blocks.data() + done, stopped.blocks.data() + stopped.blocks.size(), kGuard))
            << "stop after " << stopAfter;
    }
}

// Test names must be unique, and these combine only width and format; two textures differing in
// height alone would clash.
INSTANTIATE_TEST_SUITE_P(Textures, ParallelProgress, testing::ValuesIn(kTextures),
                         [](const testing::TestParamInfo<Texture>& info) {
                             return "W" + std::to_string(info.param.width) + "Format" +
                                    std::to_string(info.param.format);
                         });

}  // namespace
