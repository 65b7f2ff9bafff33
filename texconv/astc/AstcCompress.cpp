// Encoding with astcenc. The texture is encoded in strips of whole block
// rows, each one astcenc "image": the calling thread and the other threads
// all work on a strip, then the calling thread stores its rows and reports
// progress while the others wait. astcenc encodes every block on its own,
// so the blocks do not depend on the strips or on which thread encoded
// them: the output is the same for any thread count.
#include <astcenc.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "texconv/astc/AstcContext.h"
#include "texconv/astc/AstcFootprint.h"
#include "texconv/astc/AstcPixels.h"
#include "texconv/astc/ConvertAstc.h"
#include "texconv/codecs/AvailableThreads.h"
#include "texconv/codecs/RowProgress.h"

namespace texconv {
namespace {

// Blocks per thread in a strip: enough that the waits between strips cost
// little next to the encoding (tens of microseconds per block and more).
constexpr uint64_t kStripBlocksPerThread = 8;
// The least work worth a thread of its own: starting one costs about as
// much as encoding a few of the cheapest blocks (4x4, fast preset).
constexpr uint64_t kBlocksPerThread = 4;

float QualityPreset(const ConvertOptions* options)
{
    if (options != nullptr && options->StructSize == sizeof(ConvertOptions)) {
        if (options->Quality == ConvertQualityFast) return ASTCENC_PRE_FAST;
        if (options->Quality == ConvertQualityBest) return ASTCENC_PRE_THOROUGH;
    }
    return ASTCENC_PRE_MEDIUM;
}

class StripEncoder {
public:
    StripEncoder(const TextureDesc& destination, const AstcLayout& layout, AstcPixels& pixels,
                 astcenc_context* context, const blockloop::RowProgress& rows, uint32_t stripRows,
                 uint8_t* strip)
        : destination(destination), layout(layout), pixels(pixels), context(context), rows(rows),
          stripRows(stripRows), strip(strip)
    {
    }

    uint32_t Strips() const { return (layout.down + stripRows - 1) / stripRows; }

    // On the calling thread, before the threads encode strip s.
    void Begin(uint32_t s)
    {
        const uint32_t firstPixelRow = s * stripRows * layout.blockHeight;
        const uint32_t pixelRows = std::min(stripRows * layout.blockHeight, destination.Height - firstPixelRow);
        image = pixels.Rows(firstPixelRow, pixelRows);
        blockRows = (pixelRows + layout.blockHeight - 1) / layout.blockHeight;
    }

    // On every thread taking part.
    void Encode(unsigned threadIndex)
    {
        const size_t bytes = static_cast<size_t>(blockRows * layout.packedRowBytes);
        if (astcenc_compress_image(context, &image, &pixels.Swizzle(), strip, bytes, threadIndex) !=
            ASTCENC_SUCCESS) {
            failed.store(true, std::memory_order_relaxed);
        }
    }

    // On the calling thread once every thread is done with strip s: stores
    // its rows one by one, each followed by the progress report. Returns
    // ConvertOk to go on.
    ConvertResult Finish(uint32_t s)
    {
        astcenc_compress_reset(context);
        if (failed.load(std::memory_order_relaxed)) return ConvertFailed;
        for (uint32_t r = 0; r < blockRows; ++r) {
            const uint64_t row = uint64_t{s} * stripRows + r;
            std::memcpy(destination.Data + row * layout.pitch, strip + r * layout.packedRowBytes,
                        static_cast<size_t>(layout.packedRowBytes));
            if (rows.StopAfterRow(static_cast<uint32_t>(row))) return ConvertCancelled;
        }
        return ConvertOk;
    }

private:
    const TextureDesc& destination;
    const AstcLayout& layout;
    AstcPixels& pixels;
    astcenc_context* context;
    const blockloop::RowProgress& rows;
    const uint32_t stripRows;
    uint8_t* const strip;
    astcenc_image image{};
    uint32_t blockRows = 0;
    std::atomic<bool> failed{false};
};

ConvertResult EncodeStrips(StripEncoder& encoder, int threads)
{
    if (threads < 2) {
        for (uint32_t s = 0; s < encoder.Strips(); ++s) {
            encoder.Begin(s);
            encoder.Encode(0);
            const ConvertResult result = encoder.Finish(s);
            if (result != ConvertOk) return result;
        }
        return ConvertOk;
    }
    ConvertResult result = ConvertOk;
    // The master thread of the team is the calling thread, which alone calls
    // back; the barriers publish each strip's set-up and the verdict.
#pragma omp parallel num_threads(threads)
    {
        const unsigned index = static_cast<unsigned>(omp_get_thread_num());
        for (uint32_t s = 0; s < encoder.Strips(); ++s) {
#pragma omp master
            encoder.Begin(s);
#pragma omp barrier
            encoder.Encode(index);
#pragma omp barrier
#pragma omp master
            result = encoder.Finish(s);
#pragma omp barrier
            if (result != ConvertOk) break;
        }
    }
    return result;
}

}  // namespace

ConvertResult CompressAstc(const TextureDesc& source, const TextureDesc& destination,
                           const ConvertOptions* options, ProgressProc progress, uintptr_t user1, uintptr_t user2)
{
    AstcLayout layout;
    if (!GetAstcLayout(destination.Format, destination.Width, destination.Height, destination.Pitch, &layout))
        return ConvertBadTargetFormat;
    AstcPixels pixels(source);
    // The largest finite half-float bounds HDR input.
    if (!pixels.Load(layout.kind == AstcHdr ? 65504.0f : 1.0f)) return ConvertFailed;

    const uint64_t blocks = uint64_t{layout.across} * layout.down;
    const uint64_t worthwhile = std::max<uint64_t>(blocks / kBlocksPerThread, 1);
    const int threads = static_cast<int>(std::min<uint64_t>(std::max(AvailableThreads(), 1), worthwhile));
    const AstcContext context(destination.Format, QualityPreset(options), static_cast<unsigned>(threads), false);
    if (context.Get() == nullptr) return ConvertFailed;

    const uint64_t wanted = (kStripBlocksPerThread * threads + layout.across - 1) / layout.across;
    const uint32_t stripRows = static_cast<uint32_t>(std::min<uint64_t>(wanted, layout.down));
    std::unique_ptr<uint8_t[]> strip(new (std::nothrow) uint8_t[stripRows * layout.packedRowBytes]);
    if (!strip) return ConvertFailed;

    const blockloop::RowProgress rows{progress, user1, user2, layout.across, layout.down};
    StripEncoder encoder(destination, layout, pixels, context.Get(), rows, stripRows, strip.get());
    return EncodeStrips(encoder, threads);
}

}  // namespace texconv
