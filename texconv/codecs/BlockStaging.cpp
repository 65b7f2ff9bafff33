/*
 * Sizes and allocates the ring that the parallel block loop works through. Until the last two
 * assignments of the constructor, any early return leaves the object non-parallel.
 */
#include "texconv/codecs/BlockStaging.h"

#include <new>

#include "texconv/codecs/AvailableThreads.h"

namespace texconv {

BlockStaging::BlockStaging(uint64_t totalBlocks, uint32_t chunk, uint32_t blocksPerThread)
{
    while ((uint32_t{2} << chunkShift) <= chunk) ++chunkShift;
    // With 1000 blocks and 300 blocks per thread, at most 3 threads are used; blocksPerThread must
    // not be 0.
    const uint64_t worthwhile = totalBlocks / blocksPerThread;
    const int available = AvailableThreads();
    const int wanted = worthwhile < static_cast<uint64_t>(available) ? static_cast<int>(worthwhile) : available;
    if (wanted < 2) return;
    uint32_t size = Chunk();
    while (size < totalBlocks && size < kRingBlocks) size *= 2;
    const uint32_t chunks = size >> chunkShift;
    pixels.reset(new (std::nothrow) StagedPixels[size]);
    blocks.reset(new (std::nothrow) StagedBlock[size]);
    finished.reset(new (std::nothrow) std::atomic<uint64_t>[chunks]);
    if (!pixels || !blocks || !finished) return;
    // Zero matches no chunk, because a finished chunk is recorded as its number plus 1.
    for (uint32_t c = 0; c < chunks; ++c) finished[c].store(0, std::memory_order_relaxed);
    capacity = size;
    threads = wanted;
}

}  // namespace texconv
