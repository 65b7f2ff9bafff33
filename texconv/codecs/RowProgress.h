// The progress callback after each row of blocks, shared by the block
// codecs and the ASTC path.
#pragma once

#include <cstdint>

#include "texconv/texconv.h"

namespace texconv {
namespace blockloop {

// The progress callback after each block row.
struct RowProgress {
    ProgressProc progress;
    uintptr_t user1;
    uintptr_t user2;
    uint32_t across;
    uint32_t down;

    // Reports that row j is completely written, with the share of blocks
    // before it; true when the callback asks to stop.
    bool StopAfterRow(uint32_t j) const
    {
        if (progress == nullptr) return false;
        const uint32_t blocksBefore = j * across;
        const double percent = static_cast<double>(blocksBefore) * 100.0 /
                               (static_cast<double>(across) * static_cast<double>(down));
        return (progress(static_cast<float>(percent), user1, user2) & 0xFF) != 0;
    }
};

}  // namespace blockloop
}  // namespace texconv
