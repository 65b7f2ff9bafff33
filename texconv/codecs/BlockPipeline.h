// One parallel region per texture: the calling thread stages block inputs
// into a ring of slots and stores finished blocks in order, every thread
// (the calling one included, when it has nothing else to do) works on staged
// blocks in claimed chunks. Nothing waits at a barrier until the end, so a
// thread that the system pauses delays only the chunk it has claimed.
#pragma once

#include <atomic>
#include <cfenv>
#include <cstdint>
#include <thread>

#include <omp.h>

#include "texconv/codecs/AdoptedFloatEnvironment.h"
#include "texconv/codecs/BlockStaging.h"

namespace texconv {
namespace blockloop {

// The counters the threads share, each on a cache line of its own so that
// updating one does not slow down the threads reading another.
struct PipelineCounters {
    alignas(64) std::atomic<uint64_t> staged{0};   // blocks before this one are staged
    alignas(64) std::atomic<uint64_t> claimed{0};  // chunks before this one are claimed
    alignas(64) std::atomic<uint64_t> stopped{0};  // non-zero once the calling thread stopped
};

// What every thread needs to know of the ring; each thread works on its
// own copy, away from the calling thread's busy stack.
struct PipelineShape {
    uint64_t total;        // blocks
    uint64_t totalChunks;  // chunks, the last one possibly short
    uint64_t slotMask;     // ring slots - 1
    uint64_t chunkMask;    // chunk positions in the ring - 1
    uint32_t chunkShift;   // log2 of the blocks per chunk
    std::atomic<uint64_t>* finished;  // per chunk position: chunk number + 1 once done

    uint64_t ChunkBegin(uint64_t c) const { return c << chunkShift; }
    uint64_t ChunkEnd(uint64_t c) const
    {
        const uint64_t end = (c + 1) << chunkShift;
        return end < total ? end : total;
    }
    uint32_t Slot(uint64_t n) const { return static_cast<uint32_t>(n & slotMask); }
};

// Claims the next chunk if all its inputs are staged and works on it; false
// when there was none.
template <class Work>
bool WorkOnChunk(const PipelineShape& shape, PipelineCounters& counters, Work& work)
{
    uint64_t c = counters.claimed.load(std::memory_order_relaxed);
    do {
        if (c >= shape.totalChunks || shape.ChunkEnd(c) > counters.staged.load(std::memory_order_acquire)) {
            return false;
        }
    } while (!counters.claimed.compare_exchange_weak(c, c + 1, std::memory_order_relaxed));
    for (uint64_t n = shape.ChunkBegin(c), end = shape.ChunkEnd(c); n < end; ++n) work(shape.Slot(n));
    shape.finished[c & shape.chunkMask].store(c + 1, std::memory_order_release);
    return true;
}

// Runs the blocks 0 to total - 1 through three steps:
//   stage(slot)  fills the slot with the next block's input; calling thread,
//                block order;
//   work(slot)   turns the slot's input into its output; any thread; must
//                touch nothing but the slot. Each thread uses its own copy,
//                so it should hold what it needs by value;
//   store(slot)  takes the next block's output from the slot; calling
//                thread, block order; returns true to stop.
// Returns true when store asked to stop; no block after that one has been
// stored.
template <class Stage, class Work, class Store>
bool RunBlockPipeline(BlockStaging& staging, uint64_t total, Stage& stage, const Work& work, Store& store)
{
    // Inputs staged per step of the calling thread before it looks for
    // finished chunks again.
    constexpr uint64_t kStageBatch = 64;

    PipelineCounters counters;
    const PipelineShape shape{total,
                              (total + staging.Chunk() - 1) / staging.Chunk(),
                              staging.Capacity() - 1u,
                              staging.Capacity() / staging.Chunk() - 1u,
                              staging.ChunkShift(),
                              staging.Finished()};
    const uint64_t capacity = staging.Capacity();

    // The calling thread's part: store what is finished, stage what fits,
    // otherwise work. A slot is staged again only after its block was stored.
    auto coordinate = [&](Work& ownWork) {
        uint64_t nextStage = 0;
        uint64_t nextChunk = 0;  // next chunk to store
        while (nextChunk < shape.totalChunks) {
            bool progressed = false;
            while (nextChunk < shape.totalChunks &&
                   shape.finished[nextChunk & shape.chunkMask].load(std::memory_order_acquire) == nextChunk + 1) {
                for (uint64_t n = shape.ChunkBegin(nextChunk), end = shape.ChunkEnd(nextChunk); n < end; ++n) {
                    if (store(shape.Slot(n))) {
                        counters.stopped.store(1, std::memory_order_relaxed);
                        return;
                    }
                }
                ++nextChunk;
                progressed = true;
            }
            const uint64_t free = shape.ChunkBegin(nextChunk) + capacity;
            const uint64_t room = free < total ? free : total;
            if (nextStage < room) {
                const uint64_t end = nextStage + kStageBatch < room ? nextStage + kStageBatch : room;
                for (; nextStage < end; ++nextStage) stage(shape.Slot(nextStage));
                counters.staged.store(nextStage, std::memory_order_release);
                progressed = true;
            }
            if (!progressed && !WorkOnChunk(shape, counters, ownWork)) std::this_thread::yield();
        }
    };

    std::fenv_t environment;
    std::fegetenv(&environment);
#pragma omp parallel num_threads(staging.Threads())
    {
        const AdoptedFloatEnvironment adopted(environment);
        Work ownWork = work;
        if (omp_get_thread_num() == 0) {
            coordinate(ownWork);
        } else {
            const PipelineShape ownShape = shape;
            while (counters.stopped.load(std::memory_order_relaxed) == 0 &&
                   counters.claimed.load(std::memory_order_relaxed) < ownShape.totalChunks) {
                if (!WorkOnChunk(ownShape, counters, ownWork)) std::this_thread::yield();
            }
        }
    }
    return counters.stopped.load(std::memory_order_relaxed) != 0;
}

}  // namespace blockloop
}  // namespace texconv
