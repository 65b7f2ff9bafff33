// How the blocks of one compression are shared among threads, derived from
// what the cheapest blocks of the codec cost. Handing work to another thread
// has a price of its own: a claim and a wake-up take some microseconds of
// processor time, a woken thread starts working tens of microseconds later,
// starting a thread costs about 85, and every staged block crosses from the
// calling thread's core to another. So, even when every block is of the
// cheapest kind: work is handed out in chunks that cost more than handing
// them out; a thread joins only when its share of the blocks is worth more
// than starting it; and a sleeping thread is woken only for unclaimed blocks
// that take longer than its waking up, as the threads already awake would
// otherwise have done them by the time it arrives. The choice changes only
// the speed: every block is compressed by the same function on whichever
// thread runs it.
#pragma once

#include <cstdint>

#include "texconv/blockloop/BlockCost.h"

namespace texconv {

struct WorkSharing {
    uint32_t chunk;            // blocks claimed at a time; a power of two
    uint32_t blocksPerThread;  // least blocks for each thread taking part
    uint32_t batch;            // blocks staged per step of the calling thread
    uint32_t wakeBacklog;      // unclaimed blocks worth waking one more thread for
};

// Processor time worth one hand-over of a chunk (a claim, now and then a
// wake-up), the least work worth starting a thread for, and the time a
// sleeping thread takes to start working once woken, in nanoseconds.
constexpr uint64_t kChunkNanoseconds = 8000;
constexpr uint64_t kThreadNanoseconds = 88000;
constexpr uint64_t kWakeNanoseconds = 50000;
// The staged blocks the calling thread publishes at a time, at least.
constexpr uint32_t kLeastBatch = 64;
// Chunks stay well below the ring of staged blocks (BlockStaging lowers
// them further for many threads).
constexpr uint32_t kLargestChunk = 512;

constexpr WorkSharing SharingFor(BlockCost cost)
{
    const uint64_t each = cost.cheapestNanoseconds != 0 ? cost.cheapestNanoseconds : 1;
    uint32_t chunk = 1;
    while (chunk < kLargestChunk && chunk * each < kChunkNanoseconds) chunk *= 2;
    const uint64_t perThread = (kThreadNanoseconds + each - 1) / each;
    const uint64_t wakeBacklog = (kWakeNanoseconds + each - 1) / each;
    return WorkSharing{chunk, static_cast<uint32_t>(perThread), chunk > kLeastBatch ? chunk : kLeastBatch,
                       static_cast<uint32_t>(wakeBacklog)};
}

}  // namespace texconv
