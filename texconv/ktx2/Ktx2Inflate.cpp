#include "texconv/ktx2/Ktx2Inflate.h"

#include <memory>
#include <new>
#include <vector>

#include <zstd.h>
#include <zstd_errors.h>

namespace texconv {
namespace ktx2 {
namespace {

struct FreeContext {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// Where the next inflated bytes go: into target while they are in the wanted
// range, else into the scratch buffer.
ZSTD_outBuffer NextOutput(uint64_t produced, uint64_t skip, uint8_t* target, uint64_t length, uint64_t stop,
                          std::vector<uint8_t>& scratch)
{
    if (produced >= skip && produced < skip + length) {
        const uint64_t room = skip + length - produced;
        return ZSTD_outBuffer{target + (produced - skip), room > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(room), 0};
    }
    const uint64_t end = produced < skip ? skip : stop;
    const uint64_t room = end - produced < scratch.size() ? end - produced : scratch.size();
    return ZSTD_outBuffer{scratch.data(), static_cast<size_t>(room), 0};
}

}  // namespace

Ktx2Result InflateLevelRange(const uint8_t* stored, uint64_t storedSize, uint64_t levelSize, uint64_t skip,
                             uint8_t* target, uint64_t length, bool toTheEnd)
{
    if (skip > levelSize || length > levelSize - skip || storedSize > SIZE_MAX) return Ktx2BadArgument;
    std::unique_ptr<ZSTD_DCtx, FreeContext> context(ZSTD_createDCtx());
    std::vector<uint8_t> scratch;
    try {
        scratch.resize(ZSTD_DStreamOutSize());
    } catch (const std::bad_alloc&) {
        return Ktx2OutOfMemory;
    }
    if (!context) return Ktx2OutOfMemory;

    ZSTD_inBuffer input{stored, static_cast<size_t>(storedSize), 0};
    const uint64_t stop = toTheEnd ? levelSize : skip + length;
    uint64_t produced = 0;
    size_t pending = 1;  // 0 once a frame has ended
    while (produced < stop) {
        ZSTD_outBuffer output = NextOutput(produced, skip, target, length, stop, scratch);
        const size_t consumedBefore = input.pos;
        pending = ZSTD_decompressStream(context.get(), &output, &input);
        if (ZSTD_isError(pending)) {
            return ZSTD_getErrorCode(pending) == ZSTD_error_memory_allocation ? Ktx2OutOfMemory : Ktx2DamagedLevel;
        }
        produced += output.pos;
        // No progress, or a last frame that ended early: the level is short.
        if (output.pos == 0 && input.pos == consumedBefore) return Ktx2DamagedLevel;
        if (pending == 0 && input.pos == input.size && produced < stop) return Ktx2DamagedLevel;
    }
    if (!toTheEnd) return Ktx2Ok;
    // The whole level is out: the frame must end here, with nothing after it.
    uint8_t extra = 0;
    while (pending != 0) {
        ZSTD_outBuffer output{&extra, 1, 0};
        const size_t consumedBefore = input.pos;
        pending = ZSTD_decompressStream(context.get(), &output, &input);
        if (ZSTD_isError(pending) || output.pos != 0) return Ktx2DamagedLevel;
        if (pending != 0 && input.pos == consumedBefore) return Ktx2DamagedLevel;
    }
    return input.pos == input.size ? Ktx2Ok : Ktx2DamagedLevel;
}

}  // namespace ktx2
}  // namespace texconv
