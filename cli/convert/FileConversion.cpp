#include "FileConversion.h"

#include <atomic>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>

#include "BitmapRows.h"
#include "DdsOutput.h"
#include "LevelError.h"
#include "LevelFilter.h"
#include "LevelRescaler.h"
#include "MipRecipe.h"
#include "SourceImage.h"
#include "TextureStripes.h"
#include "texconv/dds.h"
#include "texconv/formatnames.h"

namespace {

// About 4096 blocks per stripe: a few milliseconds of work, so that the
// tasks spread evenly without their overhead showing.
constexpr uint64_t kStripeBlocks = 4096;

// The first failure of a file's tasks; the others stop early.
class FailureSlot {
public:
    void Set(const std::string& message)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!failed) text = message;
        failed = true;
    }
    bool Failed() const { return failed; }
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return text;
    }

private:
    mutable std::mutex mutex;
    std::atomic<bool> failed{false};
    std::string text;
};

// Everything the tasks of one file share.
struct FileJob {
    explicit FileJob(RunConsole& console) : console(console) {}

    RunConsole& console;
    int32_t format = 0;
    int32_t quality = ConvertQualityNormal;
    std::vector<EncodedLevel> levels;
    std::unique_ptr<LevelError> levelZeroError;  // with -v
    MipRecipe recipe;          // how the levels were made, once filtered
    uint64_t totalBlocks = 0;  // of the whole chain, once known
    std::atomic<uint64_t> blocksDone{0};
    FailureSlot failure;
};

// Runs body, turning whatever it throws into the job's failure (a task must
// not let an exception escape).
template <typename Body>
void Guarded(FileJob& job, Body body)
{
    if (job.failure.Failed()) return;
    try {
        body();
    } catch (const InputFailure& failure) {
        job.failure.Set(failure.what());
    } catch (const std::bad_alloc&) {
        job.failure.Set("out of memory");
    } catch (const std::exception& error) {
        job.failure.Set(error.what());
    }
}

void CompressStripe(FileJob& job, const OwnedTexture& pixels, EncodedLevel& level, const TextureStripe& stripe,
                    bool measure)
{
    const TextureDesc source = StripeOf(pixels.desc, stripe);
    TextureDesc wholeTarget = {sizeof(TextureDesc), level.width, level.height, 0, job.format, level.size,
                               level.data.get()};
    const TextureDesc target = StripeOf(wholeTarget, stripe);
    // Only the quality: the weights stay the codecs' own.
    const ConvertOptions options = {sizeof(ConvertOptions), 0.0, 0.0, 0.0, 0, job.quality, 0};
    const ConvertResult result = ConvertTexture(&source, &target, &options, nullptr, 0, 0);
    if (result != ConvertOk) throw InputFailure("compression failed (ConvertTexture result " + std::to_string(result) + ")");
    if (measure && !job.levelZeroError->Add(source, target)) throw std::bad_alloc();
    job.blocksDone += stripe.blocks;
    job.console.BlocksDone(stripe.blocks);
}

// Compresses one level's pixels into job.levels[index], one task per stripe.
// The pixels are shared by the stripes and freed by the last of them.
void SpawnCompression(FileJob& job, size_t index, std::shared_ptr<const OwnedTexture> pixels)
{
    EncodedLevel& level = job.levels[index];
    TextureDesc target = {sizeof(TextureDesc), level.width, level.height, 0, job.format, 0, nullptr};
    level.size = GetTextureDataSize(&target);
    if (level.size == 0) {
        throw InputFailure("level " + std::to_string(index) + " is too large for " + GetTextureFormatName(job.format) +
                           " (its data does not fit in 32 bits)");
    }
    level.data.reset(new uint8_t[level.size]);
    const bool measure = index == 0 && job.levelZeroError;
    for (const TextureStripe& stripe : CutIntoStripes(level.width, level.height, kStripeBlocks)) {
#pragma omp task default(none) firstprivate(pixels, stripe, measure) shared(job, level)
        Guarded(job, [&] { CompressStripe(job, *pixels, level, stripe, measure); });
    }
}

bool ClampsFloats(int32_t format) { return format != FormatRGBAFloat; }

uint32_t LevelCount(const ConvertSettings& settings, uint32_t width, uint32_t height)
{
    const uint32_t full = GetDdsFullLevelCount(width, height);
    return settings.maxLevels != 0 && settings.maxLevels < full ? settings.maxLevels : full;
}

std::string FileLine(const FileTask& task, const FileJob& job, uint64_t fileSize, double seconds)
{
    const EncodedLevel& top = job.levels.front();
    char text[256];
    std::snprintf(text, sizeof(text), ": %ux%u %s, %zu level%s, %llu bytes, %.2f s, level 0 PSNR %s", top.width,
                  top.height, GetTextureFormatName(job.format), job.levels.size(), job.levels.size() == 1 ? "" : "s",
                  static_cast<unsigned long long>(fileSize), seconds, job.levelZeroError->PsnrText().c_str());
    return task.input + " -> " + task.output + text;
}

uint64_t ChainBlocks(const std::vector<EncodedLevel>& levels)
{
    uint64_t blocks = 0;
    for (const EncodedLevel& level : levels) blocks += BlockCount(level.width, level.height);
    return blocks;
}

void ConvertLoaded(FileJob& job, SourceImage& image, const ConvertSettings& settings)
{
    FIBITMAP* const full = image.bitmap.get();
    const uint32_t width = FreeImage_GetWidth(full);
    const uint32_t height = FreeImage_GetHeight(full);
    // The library's sizes are 32-bit: level 0 as held must fit (every other
    // level, even in float, is a quarter of that in pixels or less).
    if (uint64_t{width} * height * UncompressedPixelBytes(BitmapFormat(full)) > UINT32_MAX) {
        throw InputFailure("image too large (" + std::to_string(width) + "x" + std::to_string(height) +
                           "): its data sizes do not fit in 32 bits");
    }
    job.levels.resize(LevelCount(settings, width, height));
    std::vector<RescaleSize> sizes;
    for (size_t i = 0; i < job.levels.size(); ++i) {
        job.levels[i].width = width >> i > 0 ? width >> i : 1;
        job.levels[i].height = height >> i > 0 ? height >> i : 1;
        if (i > 0) sizes.push_back({job.levels[i].width, job.levels[i].height});
    }
    job.totalBlocks = ChainBlocks(job.levels);
    job.console.AddFileBlocks(job.totalBlocks);

    const LevelFilter filter(settings.filtering, full, image.hasAlpha);
    job.recipe.filtering = settings.filtering;
    job.recipe.filtering.alphaWeighting = filter.WeightsByAlpha();
    job.recipe.filteredInFloat = filter.FiltersInFloat();
    job.recipe.sourceFormat = BitmapFormat(full);
    // No threads of its own: each level's task takes its level, which
    // rescales it right there, on the team's thread running the task.
    LevelRescaler rescaler(filter.RescaleSource(), sizes, static_cast<FREE_IMAGE_FILTER>(settings.filtering.filter),
                           0, [&filter](FIBITMAP* from, int w, int h, FREE_IMAGE_FILTER f) {
                               return filter.Rescale(from, w, h, f);
                           });
    const bool clamp = ClampsFloats(job.format);
#pragma omp taskgroup
    {
        // The rescales first: they are the long single-threaded tasks.
        for (size_t i = 1; i < job.levels.size(); ++i) {
#pragma omp task default(none) firstprivate(i, clamp) shared(job, rescaler)
            Guarded(job, [&] {
                RescaledLevel rescaled = rescaler.Take(i - 1);
                if (rescaled.error) std::rethrow_exception(rescaled.error);
                if (!rescaled.bitmap) throw InputFailure("cannot rescale level " + std::to_string(i));
                auto pixels = std::make_shared<const OwnedTexture>(TopDownTexture(rescaled.bitmap.get(), clamp));
                rescaled.bitmap.reset();
                SpawnCompression(job, i, std::move(pixels));
            });
        }
        Guarded(job, [&] { SpawnCompression(job, 0, std::make_shared<const OwnedTexture>(TopDownTexture(full, clamp))); });
    }
}

}  // namespace

bool ConvertFile(const FileTask& task, const ConvertSettings& settings, RunConsole& console)
{
    const auto start = std::chrono::steady_clock::now();
    FileJob job(console);
    uint64_t fileSize = 0;
    try {
        SourceImage image = LoadSourceImage(task.input);
        job.format = settings.format >= 0 ? settings.format : image.hasAlpha ? FormatBC3 : FormatBC1;
        job.quality = settings.quality;
        if (settings.verbose) job.levelZeroError.reset(new LevelError(job.format, image.hasAlpha));
        ConvertLoaded(job, image, settings);
        if (job.failure.Failed()) throw InputFailure(job.failure.Text());

        image.bitmap.reset();
        DdsContent content;
        content.format = job.format;
        content.flags = settings.filtering.srgb ? DDS_FLAG_SRGB : 0;
        content.tagWords.resize(kMipRecipeWords);
        EncodeMipRecipe(job.recipe, content.tagWords.data());
        content.levels = std::move(job.levels);
        fileSize = WriteDdsFile(task.output, content);
        job.levels = std::move(content.levels);
    } catch (const InputFailure& failure) {
        job.failure.Set(failure.what());
    } catch (const std::bad_alloc&) {
        job.failure.Set("out of memory");
    }
    if (job.failure.Failed()) {
        // Its blocks will never be done; the progress line moves on without them.
        console.BlocksDone(job.totalBlocks - job.blocksDone.load());
        console.Failure("texconv: " + task.input + ": " + job.failure.Text());
        console.FileDone();
        return false;
    }
    if (settings.verbose) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        console.FileLine(FileLine(task, job, fileSize, seconds));
    }
    console.FileDone();
    return true;
}
