/*
 * Runs one rescale per requested size, on pool threads or on the thread that calls Take(). The
 * mutex guards the level states, nextToStart and the stop flag, and is released while a rescale
 * runs. A level goes from Waiting through Running and Done to Taken, and the thread that sets
 * Running alone fills its result. A thread-local pointer leads messages raised during a rescale to
 * that level.
 */
#include "LevelRescaler.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

// The level the current thread is rescaling, if any.
thread_local RescaledLevel* levelBeingRescaled = nullptr;

// Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
uint64_t PixelCount(const RescaleSize& size) { return uint64_t{size.width} * size.height; }

}  // namespace

bool KeepRescaleMessage(FREE_IMAGE_FORMAT format, const char* message) noexcept
{
    RescaledLevel* level = levelBeingRescaled;
    if (level == nullptr) return false;
    try {
        level->messages.push_back({format, message != nullptr, message != nullptr ? message : ""});
    } catch (const std::bad_alloc&) {
        // The message cannot be kept; the level fails instead of losing it silently.
        if (!level->error) level->error = std::make_exception_ptr(std::bad_alloc());
    }
    return true;
}

LevelRescaler::LevelRescaler(FIBITMAP* source, std::vector<RescaleSize> sizes, FREE_IMAGE_FILTER filter,
                             unsigned threads, RescaleFunction rescale)
    : source(source), filter(filter), rescale(std::move(rescale))
{
    levels.resize(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) levels[i].size = sizes[i];
    largestFirst.resize(levels.size());
    for (size_t i = 0; i < largestFirst.size(); ++i) largestFirst[i] = i;
    // Sorts indices, so Take() can still use the caller's numbering: 4x4, 16x16, 8x8 gives 1, 2,
    // 0.
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
                     [&](size_t a, size_t b) { return PixelCount(sizes[a]) > PixelCount(sizes[b]); });

    // More threads than levels would only wait.
    const size_t wanted = std::min<size_t>(threads, levels.size());
    // Workers read the levels at once, so these are complete by now. An exception leaving the
    // constructor would destroy joinable threads and end the program.
    try {
        pool.reserve(wanted);
        for (size_t i = 0; i < wanted; ++i) pool.emplace_back(&LevelRescaler::Work, this);
    } catch (const std::system_error&) {
        // Fewer threads than asked for; Take() rescales whatever none of them starts.
    } catch (const std::bad_alloc&) {
    }
}

LevelRescaler::~LevelRescaler()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    for (std::thread& thread : pool) thread.join();
}

void LevelRescaler::Work()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        // Skips levels that Take() has already claimed for its own thread.
        while (nextToStart < largestFirst.size() && levels[largestFirst[nextToStart]].state != State::Waiting) {
            ++nextToStart;
        }
        if (nextToStart == largestFirst.size()) return;
        Level& level = levels[largestFirst[nextToStart++]];
        level.state = State::Running;
        lock.unlock();
        Rescale(level);
        lock.lock();
        level.state = State::Done;
        finished.notify_all();
    }
}

void LevelRescaler::Rescale(Level& level)
{
    RescaledLevel& result = level.result;
    levelBeingRescaled = &result;
    try {
        result.bitmap.reset(rescale(source, static_cast<int>(level.size.width), static_cast<int>(level.size.height),
                                    filter));
    } catch (...) {
        result.bitmap.reset();
        // An error KeepRescaleMessage() stored earlier is kept, as it came first.
        if (!result.error) result.error = std::current_exception();
    }
    levelBeingRescaled = nullptr;
}

RescaledLevel LevelRescaler::Take(size_t index)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (index >= levels.size()) throw std::logic_error("LevelRescaler::Take: no such level");
    Level& level = levels[index];
    if (level.state == State::Taken) throw std::logic_error("LevelRescaler::Take: level taken twice");
    // Not started yet: claim it here instead of waiting for a worker.
    if (level.state == State::Waiting) {
        level.state = State::Running;
        lock.unlock();
        Rescale(level);
        lock.lock();
        level.state = State::Done;
    }
    finished.wait(lock, [&] { return level.state == State::Done; });
    level.state = State::Taken;
    return std::move(level.result);
}
