#include "texconv/codecs/BlockStaging.h"

#include <new>

#include <omp.h>

namespace texconv {
namespace {

// True when a parallel region started here would get more than one thread:
// OMP_NUM_THREADS (or omp_set_num_threads) allows it and we are not already
// inside as many active regions as may nest.
bool WorkersAvailable()
{
    return omp_get_max_threads() > 1 && omp_get_active_level() < omp_get_max_active_levels();
}

}  // namespace

BlockStaging::BlockStaging(uint64_t totalBlocks)
{
    if (totalBlocks < kMinimumParallelBlocks || !WorkersAvailable()) return;
    const uint32_t size = totalBlocks < kWindowBlocks ? static_cast<uint32_t>(totalBlocks) : kWindowBlocks;
    pixels.reset(new (std::nothrow) StagedPixels[size]);
    blocks.reset(new (std::nothrow) StagedBlock[size]);
    if (pixels && blocks) capacity = size;
}

}  // namespace texconv
