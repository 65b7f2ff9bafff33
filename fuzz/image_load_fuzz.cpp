// mipbake's image path on arbitrary bytes: detection, the header and size
// checks, loading, conversion to 24 bits and the other checks, exactly as
// the tool runs them; then, for accepted images, the level-0 pixel exports
// and the BC1 compression the tool would do.
#include <FreeImage.h>

#include <cstdint>
#include <cstdlib>

#include "BaseImage.h"
#include "Fatal.h"
#include "LevelPixels.h"
#include "MemoryImageSource.h"
#include "texconv/texconv.h"

namespace {

constexpr uint64_t kMaxFuzzPixels = uint64_t{1} << 22;
constexpr uint32_t kMaxExportedSide = 512;

void IgnoreMessage(FREE_IMAGE_FORMAT, const char*) {}

void CompressLevelZero(const BaseImage& image)
{
    if (image.width > kMaxExportedSide || image.height > kMaxExportedSide) return;
    PixelMemory rows = ExportRgbRows(image.bitmap.get(), image.width, image.height);
    Bgra32Level level = ExportBgra32(image.bitmap.get(), image.height);
    if (!rows || !level.image || !level.pixels) std::abort();

    TextureDesc source = {sizeof(TextureDesc), image.width, image.height, level.pitch, FormatRGBA8,
                          image.height * level.pitch, level.pixels.get()};
    TextureDesc destination = {sizeof(TextureDesc), image.width, image.height, 0, FormatBC1, 0, nullptr};
    destination.DataSize = GetTextureDataSize(&destination);
    PixelMemory blocks = AllocatePixels(destination.DataSize);
    destination.Data = blocks.get();
    if (ConvertTexture(&source, &destination, nullptr, nullptr, 0, 0) != ConvertOk) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FreeImage_SetOutputMessage(IgnoreMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryImageSource source(data, size, kMaxFuzzPixels);
    try {
        const BaseImage image = LoadBaseImage("mipbake", "input", source);
        if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
            std::abort();  // the checks let through what they should refuse
        }
        CompressLevelZero(image);
    } catch (const FatalError&) {
        // A refused image: the tool prints the message and ends with status 1.
    }
    return 0;
}
