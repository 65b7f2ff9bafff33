#include "MipmapChain.h"

#include <omp.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "ConsoleCallbacks.h"
#include "Fatal.h"
#include "LevelPixels.h"
#include "LevelRescaler.h"
#include "TextureFilePair.h"
#include "texconv/LevelSide.h"
#include "texconv/texconv.h"

namespace {

struct Level {
    int number;  // 0 = full size
    uint32_t width;
    uint32_t height;
};

// Size the tool announces next to the real BC1 size: whole blocks only.
uint32_t WholeBlockBytes(const Level& level) { return (level.width / 4) * (level.height / 4) * 8; }

void WriteUncompressedLevel(const char* programName, FIBITMAP* image, const Level& level,
                            TextureFilePair& files)
{
    PixelMemory rows = ExportRgbRows(image, level.width, level.height);
    if (!rows) Fatal(1, "%s: out of memory for mipmap %d", programName, level.number);
    files.WriteUncompressedBytes(rows.get(), size_t{level.width} * level.height * 3);
}

void WriteCompressedLevel(const char* programName, FIBITMAP* image, const Level& level,
                          TextureFilePair& files)
{
    Bgra32Level pixels = ExportBgra32(image, level.height);
    if (!pixels.image) {
        Fatal(1, "%s: error while trying to convert mipmap %d to 32bits", programName, level.number);
    }
    if (!pixels.pixels) Fatal(1, "%s: out of memory for mipmap %d", programName, level.number);

    TextureDesc source = {sizeof(TextureDesc), level.width, level.height, pixels.pitch, FormatRGBA8,
                          level.height * pixels.pitch, pixels.pixels.get()};
    TextureDesc destination = {sizeof(TextureDesc), level.width, level.height, 0, FormatBC1, 0, nullptr};
    destination.DataSize = GetTextureDataSize(&destination);
    PixelMemory blocks = AllocatePixels(destination.DataSize);
    if (!blocks) Fatal(1, "%s: out of memory for mipmap %d", programName, level.number);
    destination.Data = blocks.get();

    if (level.number == 0) {
        std::printf("Compressed texture size is %u : %u\n", destination.DataSize, WholeBlockBytes(level));
    } else {
        std::printf("Compressing mipmap %d (%u : %u)\n", level.number, destination.DataSize,
                    WholeBlockBytes(level));
    }

    int currentLevel = level.number;
    const ConvertResult result = ConvertTexture(&source, &destination, nullptr, PrintProgress,
                                                reinterpret_cast<uintptr_t>(&currentLevel), 0);
    std::printf("\n");
    if (result != ConvertOk) {
        if (level.number == 0) {
            Fatal(1, "%s: error while trying to compress texture: %d", programName, result);
        }
        Fatal(1, "%s: error %d while trying to compress texture.", programName, result);
    }
    files.WriteCompressedLevel(blocks.get(), destination.DataSize);
}

void BakeLevel(const char* programName, const BaseImage& image, LevelRescaler& rescaler, const Level& level,
               TextureFilePair& files)
{
    const uint32_t uncompressedSize = level.width * level.height * 3;
    files.WriteUncompressedSize(uncompressedSize);
    if (level.number == 0) {
        WriteUncompressedLevel(programName, image.bitmap.get(), level, files);
        WriteCompressedLevel(programName, image.bitmap.get(), level, files);
        return;
    }

    std::printf("Uncompressed mipmap %d: %ux%u %u, size: %u\n", level.number, level.width, level.height,
                1u << level.number, uncompressedSize);
    // Here a serial loop would rescale the level: its FreeImage messages and
    // its failure come out at this point.
    RescaledLevel rescaled = rescaler.Take(static_cast<size_t>(level.number - 1));
    for (const FreeImageMessage& message : rescaled.messages) {
        PrintFreeImageMessage(message.format, message.hasText ? message.text.c_str() : nullptr);
    }
    if (rescaled.error) std::rethrow_exception(rescaled.error);
    if (!rescaled.bitmap) Fatal(1, "Failed to rescale mipmap %d\n", level.number);
    if (FreeImage_GetPitch(rescaled.bitmap.get()) == 0) Fatal(1, "wtf? sw should not be 0!\n");
    WriteUncompressedLevel(programName, rescaled.bitmap.get(), level, files);
    WriteCompressedLevel(programName, rescaled.bitmap.get(), level, files);
}

// Threads rescaling levels beside the compression of the levels before them.
// Their work is needed mostly while level 0 is compressed, when the
// compressor already has a thread on every core (as many as OpenMP's
// settings allow); half as many rescale threads get the rescales done before
// the loop needs them without doubling the threads that compete for the
// cores (the rescaler starts no more threads than there are levels). One
// thread in all (OMP_NUM_THREADS=1) means no pool: each level is rescaled on
// the main thread when its turn comes, as in a serial loop.
unsigned RescaleThreads()
{
    const int budget = omp_get_max_threads();
    return budget <= 1 ? 0 : static_cast<unsigned>(budget / 2);
}

}  // namespace

int CountMipmaps(uint32_t width, uint32_t height)
{
    const uint32_t smaller = width < height ? width : height;
    int count = 0;
    for (uint64_t divisor = 1; smaller / divisor > 1; divisor *= 2) ++count;
    return count;
}

void BakeMipmaps(const char* programName, const BaseImage& image, int filter, const char* outputBase,
                 const RescaleFunction& rescale)
{
    TextureFilePair files(programName, outputBase);
    const int mipmaps = CountMipmaps(image.width, image.height);
    std::printf("%s: generating %d mipmaps\n", programName, mipmaps);
    files.WriteHeaders(image.width, image.height, static_cast<uint32_t>(mipmaps + 1));

    // Every level below the full-size one, always rescaled from the full-size
    // image (so no level inherits the blur of the one above), largest first,
    // while the levels before it are compressed and written.
    std::vector<RescaleSize> sizes;
    for (int i = 1; i <= mipmaps; ++i) sizes.push_back({texconv::LevelSide(image.width, i), texconv::LevelSide(image.height, i)});
    LevelRescaler rescaler(image.bitmap.get(), std::move(sizes), static_cast<FREE_IMAGE_FILTER>(filter),
                           RescaleThreads(), rescale);

    for (int i = 0; i <= mipmaps; ++i) {
        const Level level = {i, texconv::LevelSide(image.width, i), texconv::LevelSide(image.height, i)};
        BakeLevel(programName, image, rescaler, level, files);
    }
    files.Commit();
}
