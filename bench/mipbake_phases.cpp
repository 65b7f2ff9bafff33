// Times the phases of a mipbake run one after another on one thread, with
// the tool's own code: loading (decoding and conversion to 24 bits), the
// rescales of the levels, the conversions of each level to the exported
// pixel layouts, the BC1 compression, and the writing of both files.
//
//   mipbake_phases <image> <out-base> [repeats]
//
// Prints one line per phase (the fastest of the repeats, in seconds) and a
// last line "phases <load> <rescales> <conversions> <compression> <writes>"
// for scripts. The files it writes are those of the tool.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BaseImage.h"
#include "Fatal.h"
#include "FilterTable.h"
#include "LevelPixels.h"
#include "MipmapChain.h"
#include "TextureFilePair.h"
#include "texconv/texconv.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Phases {
    double load = 0, rescales = 0, conversions = 0, compression = 0, writes = 0;
};

struct LevelData {
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> blocks;
};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "mipbake_phases: %s\n", what);
    std::exit(1);
}

// Level i's conversions and compression; the level's data go to `out`.
void BakeLevel(FIBITMAP* image, uint32_t width, uint32_t height, Phases& phases, LevelData& out)
{
    Clock::time_point start = Clock::now();
    PixelMemory rows = ExportRgbRows(image, width, height);
    Bgra32Level pixels = ExportBgra32(image, height);
    if (!rows || !pixels.pixels) Fail("out of memory");
    phases.conversions += Since(start);
    out.rgb.assign(rows.get(), rows.get() + size_t{width} * height * 3);

    TextureDesc source = {sizeof(TextureDesc), width, height, pixels.pitch, FormatRGBA8, height * pixels.pitch,
                          pixels.pixels.get()};
    TextureDesc destination = {sizeof(TextureDesc), width, height, 0, FormatBC1, 0, nullptr};
    destination.DataSize = GetTextureDataSize(&destination);
    out.blocks.resize(destination.DataSize);
    destination.Data = out.blocks.data();
    start = Clock::now();
    if (ConvertTexture(&source, &destination, nullptr, nullptr, 0, 0) != ConvertOk) Fail("compression failed");
    phases.compression += Since(start);
}

Phases RunOnce(const char* path, const char* outBase)
{
    Phases phases;
    Clock::time_point start = Clock::now();
    const BaseImage image = LoadBaseImage("mipbake_phases", path);
    phases.load = Since(start);

    const int mipmaps = CountMipmaps(image.width, image.height);
    std::vector<LevelData> levels(static_cast<size_t>(mipmaps) + 1);
    BakeLevel(image.bitmap.get(), image.width, image.height, phases, levels[0]);
    for (int i = 1; i <= mipmaps; ++i) {
        const uint32_t width = image.width >> i, height = image.height >> i;
        start = Clock::now();
        FreeImageHandle rescaled(FreeImage_Rescale(image.bitmap.get(), static_cast<int>(width),
                                                   static_cast<int>(height),
                                                   static_cast<FREE_IMAGE_FILTER>(kDefaultFilter)));
        phases.rescales += Since(start);
        if (!rescaled) Fail("rescale failed");
        BakeLevel(rescaled.get(), width, height, phases, levels[static_cast<size_t>(i)]);
    }

    start = Clock::now();
    TextureFilePair files("mipbake_phases", outBase);
    files.WriteHeaders(image.width, image.height, static_cast<uint32_t>(levels.size()));
    for (const LevelData& level : levels) {
        files.WriteUncompressedSize(static_cast<uint32_t>(level.rgb.size()));
        files.WriteUncompressedBytes(level.rgb.data(), level.rgb.size());
        files.WriteCompressedLevel(level.blocks.data(), static_cast<uint32_t>(level.blocks.size()));
    }
    files.Commit();
    phases.writes = Since(start);
    return phases;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s <image> <out-base> [repeats]\n", argv[0]);
        return 2;
    }
    const int repeats = argc == 4 ? std::max(1, std::atoi(argv[3])) : 1;
    omp_set_num_threads(1);
    try {
        Phases best = RunOnce(argv[1], argv[2]);
        for (int r = 1; r < repeats; ++r) {
            const Phases run = RunOnce(argv[1], argv[2]);
            best.load = std::min(best.load, run.load);
            best.rescales = std::min(best.rescales, run.rescales);
            best.conversions = std::min(best.conversions, run.conversions);
            best.compression = std::min(best.compression, run.compression);
            best.writes = std::min(best.writes, run.writes);
        }
        std::printf("load (decoding, 24 bits)   %8.3f s\n", best.load);
        std::printf("rescales                   %8.3f s\n", best.rescales);
        std::printf("conversions (RGB, 32 bits) %8.3f s\n", best.conversions);
        std::printf("compression (BC1)          %8.3f s\n", best.compression);
        std::printf("writes (both files)        %8.3f s\n", best.writes);
        std::printf("phases %.3f %.3f %.3f %.3f %.3f\n", best.load, best.rescales, best.conversions, best.compression,
                    best.writes);
    } catch (const FatalError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
