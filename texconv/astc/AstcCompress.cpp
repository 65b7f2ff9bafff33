// Encoding with astcenc. The texture is encoded in strips of whole block
// rows, each one astcenc "image", through one context: the calling thread
// and the other threads all work on a strip, then the calling thread stores
// its rows and reports progress while the others wait. astcenc encodes every
// block on its own, so the blocks do not depend on the strips or on which
// thread encoded them: the output is the same for any thread count.
#include <astcenc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "texconv/astc/AstcContext.h"
#include "texconv/astc/AstcFootprint.h"
#include "texconv/astc/AstcPixels.h"
#include "texconv/astc/AstcStripGate.h"
#include "texconv/astc/ConvertAstc.h"
#include "texconv/codecs/AvailableThreads.h"
#include "texconv/codecs/RowProgress.h"
#include "texconv/codecs/WorkerThreads.h"

namespace texconv {
namespace {

// Blocks per thread in a strip: enough that the waits between strips cost
// little next to the encoding (tens of microseconds per block and more),
// few enough for a progress report every few rows.
constexpr uint64_t kStripBlocksPerThread = 32;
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

// The calling thread (index 0) works on every strip and alone stores and
// reports; the other threads, started as the block codecs start theirs
// (they sleep whenever they wait), take indices 1 and up as they start.
ConvertResult EncodeStrips(StripEncoder& encoder, int threads)
{
    AstcStripGate gate;
    std::atomic<unsigned> nextIndex{1};
    ConvertResult result = ConvertOk;
    {
        const blockloop::WorkerThreads workers(threads - 1, [&gate, &encoder, &nextIndex] {
            const unsigned index = nextIndex.fetch_add(1, std::memory_order_relaxed);
            gate.Serve([&encoder, index] { encoder.Encode(index); });
        });
        for (uint32_t s = 0; s < encoder.Strips() && result == ConvertOk; ++s) {
            encoder.Begin(s);
            gate.Open();
            // astcenc returns once every block of the strip is encoded.
            encoder.Encode(0);
            gate.CloseAndDrain();
            result = encoder.Finish(s);
        }
        gate.Finish();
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
