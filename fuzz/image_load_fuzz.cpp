// mipbake's image path on arbitrary bytes, through the confined decoder as
// the tool runs it: the helper decodes (crashes, hangs and exhaustion inside
// it are expected and end as refusals), the tool reads and checks its reply
// and turns it into a base image or a refusal; then, for accepted images,
// the level-0 pixel exports and the BC1 compression the tool would do. A
// crash, hang or leak in this process is a failure.
#include <FreeImage.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "BaseImage.h"
#include "Fatal.h"
#include "ImageDecoder.h"
#include "LevelPixels.h"
#include "texconv/texconv.h"

namespace {

constexpr uint32_t kMaxExportedSide = 512;
// Well below libFuzzer's own timeout, so that a hanging reader costs a refusal.
constexpr int kDeadlineMilliseconds = 3000;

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

// The input as a file the helper can read.
int MemoryFile(const uint8_t* data, size_t size)
{
    const int fd = memfd_create("image", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t written = write(fd, data + done, size - done);
        if (written <= 0) std::abort();
        done += static_cast<size_t>(written);
    }
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = MemoryFile(data, size);
    DecodeOptions options;
    options.deadlineMilliseconds = kDeadlineMilliseconds;
    DecodedImage decoded = DecodeImageFile(fd, "input", MipbakeInputRequirements(), options);
    close(fd);
    if (!decoded.decoderFailure.empty()) std::abort();  // the helper must be there
    decoded.messages.clear();  // the tool would print them
    decoded.diagnostics.clear();
    try {
        const BaseImage image = AcceptBaseImage("mipbake", "input", std::move(decoded));
        if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
            std::abort();  // the checks let through what they should refuse
        }
        CompressLevelZero(image);
    } catch (const FatalError&) {
        // A refused image: the tool prints the message and ends with status 1.
    }
    return 0;
}
