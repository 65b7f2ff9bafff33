// LevelRescaler: the same bitmaps as serial FreeImage rescales, whatever the
// number of threads; failures, messages and early exits stay with their level.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LevelRescaler.h"

namespace {

// Every byte of every row, so that two bitmaps compare equal only when their pixels do.
std::vector<uint8_t> PixelBytes(FIBITMAP* bitmap)
{
    std::vector<uint8_t> bytes;
    // The length leaves out the alignment padding at the end of a row, whose content could differ
    // between equal bitmaps.
    const unsigned rowBytes = FreeImage_GetLine(bitmap);
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y) {
        const BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

// A source of the given type whose bytes differ from pixel to pixel and row to row.
FreeImageHandle MakeSource(FREE_IMAGE_TYPE type, unsigned bpp, int width, int height)
{
    FreeImageHandle bitmap(FreeImage_AllocateT(type, width, height, static_cast<int>(bpp)));
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        const unsigned rowBytes = FreeImage_GetLine(bitmap.get());
        if (type == FIT_RGBAF) {
            float* values = reinterpret_cast<float*>(row);
            // Floats are set as numbers from 0 to 1, since arbitrary bytes could form NaN or
            // infinity and spread through the filter. i = 20 in row 1 gives 153 % 101 = 52, so
            // 0.52.
            for (unsigned i = 0; i < rowBytes / 4; ++i) values[i] = static_cast<float>((i * 7 + y * 13) % 101) / 100.0f;
        } else {
            // The product term keeps rows from being plain shifts of one another. i = 3 in row 2
            // gives 111 + 182 + 6 = 299, stored as 43.
            for (unsigned i = 0; i < rowBytes; ++i) row[i] = static_cast<BYTE>((i * 37 + y * 91 + (i * y) % 7) & 0xFF);
        }
    }
    return bitmap;
}

struct SourceCase {
    // Becomes part of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    FREE_IMAGE_TYPE type;
    unsigned bpp;
    FREE_IMAGE_FILTER filter;
};

// The parameter pairs a source with the number of threads asked for; the fixture itself holds no
// state.
class LevelRescalerSources : public ::testing::TestWithParam<std::tuple<SourceCase, unsigned>> {};

TEST_P(LevelRescalerSources, GivesTheBitmapsOfSerialRescales)
{
    const SourceCase& c = std::get<0>(GetParam());
    const unsigned threads = std::get<1>(GetParam());
    // At 24 bits a row of 203 pixels is 609 bytes, padded to 612, so the padding is present in the
    // comparison. The source is declared before the rescaler and so is freed after it.
    const FreeImageHandle source = MakeSource(c.type, c.bpp, 203, 150);
    // Not powers of two, not in size order, one larger than the source and a repeat.
    const std::vector<RescaleSize> sizes = {{101, 75}, {7, 150}, {300, 9}, {50, 37}, {1, 1}, {101, 75}, {25, 18}};

    LevelRescaler rescaler(source.get(), sizes, c.filter, threads);
    // At most, not exactly: the rescaler may start fewer threads than asked for, as with 16
    // threads for seven levels.
    EXPECT_LE(rescaler.ThreadCount(), threads);
    ASSERT_EQ(rescaler.LevelCount(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        // The serial reference is made on this thread while the rescaler's threads may still be
        // reading the same source.
        const FreeImageHandle expected(FreeImage_Rescale(source.get(), static_cast<int>(sizes[i].width),
                                                         static_cast<int>(sizes[i].height), c.filter));
        ASSERT_TRUE(expected);
        // The index refers to the order of the sizes given, whatever order the levels were
        // rescaled in. The repeated 101x75 therefore has to come back twice, as levels 0 and 5.
        RescaledLevel level = rescaler.Take(i);
        ASSERT_TRUE(level.bitmap);
        EXPECT_FALSE(level.error);
        EXPECT_TRUE(level.messages.empty());
        EXPECT_EQ(FreeImage_GetImageType(level.bitmap.get()), c.type);
        EXPECT_EQ(FreeImage_GetWidth(level.bitmap.get()), sizes[i].width);
        EXPECT_EQ(FreeImage_GetHeight(level.bitmap.get()), sizes[i].height);
        EXPECT_EQ(PixelBytes(level.bitmap.get()), PixelBytes(expected.get()));
    }
}

// Six sources by four thread counts make 24 tests. With 0 threads the work is done inside Take; 16
// asks for more threads than there are levels.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelRescalerSources,
    ::testing::Combine(::testing::Values(SourceCase{"rgb24_bspline", FIT_BITMAP, 24, FILTER_BSPLINE},
                                         SourceCase{"rgb24_box", FIT_BITMAP, 24, FILTER_BOX},
                                         SourceCase{"rgba32_lanczos", FIT_BITMAP, 32, FILTER_LANCZOS3},
                                         SourceCase{"rgba16_catmullrom", FIT_RGBA16, 64, FILTER_CATMULLROM},
                                         SourceCase{"rgbaf_bilinear", FIT_RGBAF, 128, FILTER_BILINEAR},
                                         SourceCase{"rgbaf_bicubic", FIT_RGBAF, 128, FILTER_BICUBIC}),
                       ::testing::Values(0u, 1u, 3u, 16u)),
    [](const ::testing::TestParamInfo<std::tuple<SourceCase, unsigned>>& info) {
        // For example rgb24_box_3_threads.
        return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)) +
               "_threads";
    });

// Records which sizes were rescaled, in order, and on which threads.
struct RescaleLog {
    // Guards both vectors, which workers append to while the test thread polls Count.
    std::mutex mutex;
    std::vector<int> widths;
    std::vector<std::thread::id> threads;

    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return widths.size();
    }

    // The returned function keeps a pointer to this log, so the log must outlive the rescaler that
    // calls it.
    RescaleFunction Recorder()
    {
        return [this](FIBITMAP* source, int width, int height, FREE_IMAGE_FILTER filter) {
            {
                // Both entries go in under one lock, so the same index in widths and threads
                // belongs to one call. The lock ends before the rescale, leaving rescales free to
                // overlap. An entry therefore means a rescale has started, not that it has
                // finished.
                std::lock_guard<std::mutex> lock(mutex);
                widths.push_back(width);
                threads.push_back(std::this_thread::get_id());
            }
            return FreeImage_Rescale(source, width, height, filter);
        };
    }
};

TEST(LevelRescaler, OneThreadRescalesLargestFirst)
{
    const FreeImageHandle source = MakeSource(FIT_BITMAP, 24, 64, 64);
    RescaleLog log;
    {
        // The inner block destroys the rescaler before the log is read without its lock below.
        LevelRescaler rescaler(source.get(), {{8, 8}, {32, 32}, {2, 2}, {16, 16}}, FILTER_BOX, 1, log.Recorder());
        ASSERT_EQ(rescaler.ThreadCount(), 1u);
        // Taking a level nobody has started would rescale it here; let the thread do them all first.
        for (int wait = 0; wait < 500 && log.Count() < 4; ++wait) {
            // Waits 5 seconds at most (500 times 10 ms), so a thread that does not get through the
            // levels fails the test and does not hang it.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The fourth level may be logged but still running here, in which case Take has to wait
        // for its bitmap.
        for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(rescaler.Take(i).bitmap);
    }
    EXPECT_EQ(log.widths, (std::vector<int>{32, 16, 8, 2}));
    // Shows that the first rescale ran on the rescaler's own thread and not inside Take.
    EXPECT_NE(log.threads[0], std::this_thread::get_id());
}

TEST(LevelRescaler, WithoutThreadsEachLevelIsRescaledWhenTaken)
{
    const FreeImageHandle source = MakeSource(FIT_BITMAP, 24, 64, 64);
    RescaleLog log;
    LevelRescaler rescaler(source.get(), {{32, 32}, {16, 16}, {8, 8}}, FILTER_BOX, 0, log.Recorder());
    EXPECT_EQ(rescaler.ThreadCount(), 0u);
    EXPECT_TRUE(rescaler.Take(2).bitmap);
    EXPECT_TRUE(rescaler.Take(0).bitmap);
    // The order is that of the Take calls, not of size. Level 1 is not taken, and its width 16 is
    // missing from the log.
    EXPECT_EQ(log.widths, (std::vector<int>{8, 32}));
    EXPECT_EQ(log.threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

TEST(LevelRescaler, EachLevelIsTakenOnce)
{
    const FreeImageHandle source = MakeSource(FIT_BITMAP, 24, 16, 16);
    LevelRescaler rescaler(source.get(), {{8, 8}}, FILTER_BOX, 2);
    EXPECT_TRUE(rescaler.Take(0).bitmap);
    // The first Take gave the bitmap away, so a second one is a caller's error and throws. Index 1
    // on the next line is one past the last level and throws the same type.
    EXPECT_THROW(rescaler.Take(0), std::logic_error);
    EXPECT_THROW(rescaler.Take(1), std::logic_error);
}

// A null result and an exception stay with the level they belong to; the
// other levels are unaffected, on any number of threads.
TEST(LevelRescaler, FailuresStayWithTheirLevel)
{
    const FreeImageHandle source = MakeSource(FIT_BITMAP, 24, 64, 64);
    // The return type is spelled out because nullptr and FIBITMAP* would otherwise be deduced as
    // two different types.
    const RescaleFunction failing = [](FIBITMAP* bitmap, int width, int height, FREE_IMAGE_FILTER filter) -> FIBITMAP* {
        if (width == 16) return nullptr;
        if (width == 4) throw std::bad_alloc();
        return FreeImage_Rescale(bitmap, width, height, filter);
    };
    for (unsigned threads : {0u, 1u, 4u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        LevelRescaler rescaler(source.get(), {{32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}}, FILTER_BOX, threads,
                               failing);
        for (size_t i = 0; i < 5; ++i) {
            RescaledLevel level = rescaler.Take(i);
            // Index 1 is the 16x16 level and index 3 the 4x4 one. Both lack a bitmap, but only the
            // one that threw carries an error; a null result leaves error empty.
            EXPECT_EQ(static_cast<bool>(level.bitmap), i != 1 && i != 3) << i;
            EXPECT_EQ(static_cast<bool>(level.error), i == 3) << i;
        }
        // The temporary rescaler is gone at the end of this statement, so the level must stay
        // usable without it.
        RescaledLevel again = LevelRescaler(source.get(), {{4, 4}}, FILTER_BOX, threads, failing).Take(0);
        // Rethrowing shows that the exception keeps its type on the way from a worker thread to
        // the consumer.
        EXPECT_THROW(std::rethrow_exception(again.error), std::bad_alloc);
    }
}

// Stands in for the program's message callback: whatever a rescale does not keep is "printed" here.
std::mutex printedMutex;
std::vector<std::string> printed;

void RecordingMessageCallback(FREE_IMAGE_FORMAT format, const char* message)
{
    // A true result means the message was kept for a level and must not be printed as well.
    if (KeepRescaleMessage(format, message)) return;
    std::lock_guard<std::mutex> lock(printedMutex);
    printed.push_back(message != nullptr ? message : "(null)");
}

TEST(LevelRescaler, MessagesOfARescaleComeBackWithItsLevel)
{
    // The callback is set for the whole process, so it is taken off again before the test ends.
    FreeImage_SetOutputMessage(RecordingMessageCallback);
    printed.clear();
    const FreeImageHandle source = MakeSource(FIT_BITMAP, 24, 64, 64);
    const RescaleFunction talking = [](FIBITMAP* bitmap, int width, int height, FREE_IMAGE_FILTER filter) {
        FreeImage_OutputMessageProc(FIF_PNG, "first of %d", width);
        FreeImage_OutputMessageProc(FIF_JPEG, "second of %d", width);
        // Calls the callback directly, because FreeImage's own function formats a text first and
        // could not deliver a null one.
        if (width == 8) RecordingMessageCallback(FIF_BMP, nullptr);  // a callback given no text
        return FreeImage_Rescale(bitmap, width, height, filter);
    };
    for (unsigned threads : {0u, 3u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        LevelRescaler rescaler(source.get(), {{32, 32}, {16, 16}, {8, 8}}, FILTER_BOX, threads, talking);
        for (size_t i = 0; i < 3; ++i) {
            // The widths are 32, 16 and 8 for levels 0, 1 and 2. Checking the width inside each
            // text shows that messages of rescales running at once are not mixed up.
            const int width = 32 >> i;
            RescaledLevel level = rescaler.Take(i);
            ASSERT_EQ(level.messages.size(), width == 8 ? 3u : 2u);
            EXPECT_EQ(level.messages[0].format, FIF_PNG);
            EXPECT_EQ(level.messages[0].text, "first of " + std::to_string(width));
            EXPECT_TRUE(level.messages[0].hasText);
            EXPECT_EQ(level.messages[1].format, FIF_JPEG);
            EXPECT_EQ(level.messages[1].text, "second of " + std::to_string(width));
            if (width == 8) {
                // The flag tells a message without text from one whose text is empty.
                EXPECT_FALSE(level.messages[2].hasText);
            }
        }
    }
    // Messages raised outside a rescale are the caller's to print.
    FreeImage_OutputMessageProc(FIF_PNG, "not a rescale");
    FreeImage_SetOutputMessage(nullptr);
    // A message that slipped past its level, with 0 or 3 threads, would show up here as an extra
    // entry.
    EXPECT_EQ(printed, std::vector<std::string>{"not a rescale"});
}

// Leaving early (an exception on the consumer's side) waits for the running
// rescales, starts no more and leaves no thread behind to read a freed source.
TEST(LevelRescaler, EarlyExitJoinsAndStartsNoMoreRescales)
{
    // Atomic because up to four workers change the counters at once.
    std::atomic<int> started{0};
    std::atomic<int> running{0};
    const RescaleFunction slow = [&](FIBITMAP* bitmap, int width, int height, FREE_IMAGE_FILTER filter) {
        ++started;
        ++running;
        // Long enough that leaving after the first level finds most of the work undone: 40 levels
        // on 4 threads take about 10 rounds of 20 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        FIBITMAP* result = FreeImage_Rescale(bitmap, width, height, filter);
        --running;
        return result;
    };
    std::vector<RescaleSize> sizes(40, RescaleSize{16, 16});
    {
        FreeImageHandle source = MakeSource(FIT_BITMAP, 24, 64, 64);
        try {
            LevelRescaler rescaler(source.get(), sizes, FILTER_BOX, 4, slow);
            EXPECT_TRUE(rescaler.Take(0).bitmap);
            // Unwinding destroys the rescaler before the handler is entered, so its destructor is
            // what has to stop and join the threads.
            throw std::runtime_error("consumer failed");
        } catch (const std::runtime_error&) {
        }
        // Zero shows that the destructor waited for rescales already under way, while source is
        // still alive.
        EXPECT_EQ(running.load(), 0);
        // source is freed here: any rescale still going would now read freed memory.
    }
    const int startedAtExit = started.load();
    EXPECT_LT(startedAtExit, 40);
    // Longer than one slow rescale, so a thread left behind would have time to start another and
    // raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(started.load(), startedAtExit);
}

}  // namespace
