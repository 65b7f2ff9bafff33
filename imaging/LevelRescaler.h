// Rescales one source bitmap to a list of sizes on a small pool of threads,
// largest size first, and hands each result to the consumer when it asks
// for it, blocking until that one is ready.
//
// The source may be of any type FreeImage_Rescale accepts (24- or 32-bit,
// RGBA16, RGBAF, ...) and the sizes need not be powers of two. While the
// object lives, its threads read the source: the caller must keep the source
// alive and unchanged until the object is gone (reading it, for example
// exporting it, is fine; FreeImage's rescale only reads its source).
//
// Failures stay with their level: a null result or an exception thrown
// while rescaling (std::bad_alloc, for instance) comes back from Take() for
// that level only, so a consumer that takes the levels in order reports them
// exactly where a serial loop would.
//
// FreeImage's message callback may be called on a pool thread. The program's
// callback passes each message to KeepRescaleMessage() first; a message
// raised by a rescale is kept with its level and returned by Take(), so the
// consumer prints it at the point where a serial loop would have printed it.
//
// Memory: finished levels wait until taken, so at most the sum of the
// untaken results is held, plus, for each rescale running, FreeImage's
// intermediate image (one pass's output: the target width by the source
// height, or the other way round, whichever is smaller). For a mipmap chain
// of halvings the results add up to less than 1/3 of the source's pixel
// memory and the intermediates of distinct levels to less than 1/2 + 1/4 +
// ... = 1, so the pool never holds more than 4/3 of the source, whatever the
// number of threads.
//
// The destructor lets the running rescales finish, starts no more and joins
// every thread; results not taken are freed. It is therefore safe to leave
// the consumer's scope by an exception at any point.
#pragma once

#include <FreeImage.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FreeImageHandle.h"

struct RescaleSize {
    uint32_t width;
    uint32_t height;
};

// One message FreeImage reported through its message callback.
struct FreeImageMessage {
    FREE_IMAGE_FORMAT format;
    bool hasText;  // false when FreeImage passed a null message
    std::string text;
};

struct RescaledLevel {
    FreeImageHandle bitmap;                  // null when the rescale returned null or threw
    std::vector<FreeImageMessage> messages;  // raised while rescaling, in order
    std::exception_ptr error;                // what the rescale threw, if anything
};

// The rescale itself; FreeImage_Rescale unless a caller (a test) substitutes another.
using RescaleFunction = std::function<FIBITMAP*(FIBITMAP* source, int width, int height, FREE_IMAGE_FILTER filter)>;

class LevelRescaler {
public:
    // Starts up to `threads` pool threads (fewer when the system refuses
    // more); with 0, or for a level no thread has started yet, Take() does
    // the rescale on the calling thread.
    LevelRescaler(FIBITMAP* source, std::vector<RescaleSize> sizes, FREE_IMAGE_FILTER filter, unsigned threads,
                  RescaleFunction rescale = FreeImage_Rescale);
    ~LevelRescaler();

    LevelRescaler(const LevelRescaler&) = delete;
    LevelRescaler& operator=(const LevelRescaler&) = delete;

    // The result for sizes[index], waiting for it if need be. Each level can
    // be taken once (std::logic_error on a second Take or a bad index).
    RescaledLevel Take(size_t index);

    size_t LevelCount() const { return levels.size(); }
    size_t ThreadCount() const { return pool.size(); }

private:
    enum class State { Waiting, Running, Done, Taken };
    struct Level {
        RescaleSize size;
        State state = State::Waiting;
        RescaledLevel result;
    };

    void Work();
    // Rescales one level; called without the lock held, by the one thread that claimed it.
    void Rescale(Level& level);

    FIBITMAP* const source;
    const FREE_IMAGE_FILTER filter;
    const RescaleFunction rescale;
    std::vector<Level> levels;
    std::vector<size_t> largestFirst;  // indices into levels
    size_t nextToStart = 0;            // position in largestFirst
    bool stopping = false;
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::thread> pool;
};

// For the program's FreeImage message callback: on a thread that is
// rescaling a level of a LevelRescaler, keeps the message with that level
// and returns true; anywhere else returns false (the caller prints it).
bool KeepRescaleMessage(FREE_IMAGE_FORMAT format, const char* message) noexcept;
