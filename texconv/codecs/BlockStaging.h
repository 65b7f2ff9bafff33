// The working memory of the parallel block loop: a window of block inputs and
// outputs that the calling thread fills and empties while worker threads run
// the per-block compression or decompression over it.
#pragma once

#include <cstdint>
#include <memory>

namespace texconv {

// One block's pixels on their way between a buffer and a per-block
// operation: 64 floats at most (16 pixels of four channels). Floats come
// first so that value-initialisation clears all 256 bytes.
union alignas(16) StagedPixels {
    float floats[64];
    uint8_t bytes[64];
};

// One packed block: 8 or 16 bytes, kept as the buffers' 32-bit words.
struct alignas(16) StagedBlock {
    uint32_t words[4];

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(words); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(words); }
};

class BlockStaging {
public:
    // Blocks per window. Large enough that starting the workers costs little
    // against the work of a window, small enough to stay in the caches
    // (about 1 MiB of staged pixels).
    static constexpr uint32_t kWindowBlocks = 4096;
    // Textures with fewer blocks are not worth waking the workers for.
    static constexpr uint64_t kMinimumParallelBlocks = 256;

    // Prepares staging for a texture of totalBlocks blocks. It is usable
    // (IsParallel) only when the texture is large enough, more than one
    // thread is available to a new parallel region and the memory could be
    // obtained; otherwise the caller runs its blocks on the calling thread.
    explicit BlockStaging(uint64_t totalBlocks);

    bool IsParallel() const { return capacity != 0; }
    // Blocks one window holds (0 when not parallel).
    uint32_t Capacity() const { return capacity; }

    StagedPixels* Pixels() { return pixels.get(); }
    StagedBlock* Blocks() { return blocks.get(); }

private:
    uint32_t capacity = 0;
    std::unique_ptr<StagedPixels[]> pixels;
    std::unique_ptr<StagedBlock[]> blocks;
};

}  // namespace texconv
