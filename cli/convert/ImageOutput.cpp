#include "ImageOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "DdsFile.h"
#include "InputFailure.h"

namespace {

// The bitmap in a form the image format writes: its own depth where the
// format takes it, else 16-bit RGBA, else 32-bit, else 24-bit (dropping
// alpha) for formats such as JPEG.
FreeImageHandle Writable(FreeImageHandle bitmap, FREE_IMAGE_FORMAT format)
{
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap.get());
    const unsigned bpp = FreeImage_GetBPP(bitmap.get());
    if (FreeImage_FIFSupportsExportType(format, type) && (type != FIT_BITMAP || FreeImage_FIFSupportsExportBPP(format, bpp))) {
        return bitmap;
    }
    if (type != FIT_BITMAP && FreeImage_FIFSupportsExportType(format, FIT_RGBA16)) {
        FreeImageHandle wide(FreeImage_ConvertToRGBA16(bitmap.get()));
        if (wide) return wide;
    }
    FreeImageHandle eight(type == FIT_BITMAP ? nullptr : FreeImage_ConvertToType(bitmap.get(), FIT_BITMAP, TRUE));
    FIBITMAP* eightBit = eight ? eight.get() : bitmap.get();
    if (FreeImage_FIFSupportsExportBPP(format, 32)) {
        FreeImageHandle converted(FreeImage_ConvertTo32Bits(eightBit));
        if (converted) return converted;
    }
    if (FreeImage_FIFSupportsExportBPP(format, 24)) {
        FreeImageHandle converted(FreeImage_ConvertTo24Bits(eightBit));
        if (converted) return converted;
    }
    throw InputFailure("this image format cannot hold the decoded pixels");
}

}  // namespace

bool DecodeDdsToImage(const ConvertSettings& settings)
{
    const std::string& input = settings.inputs.front();
    try {
        const DdsFile file(input);
        const DdsInfo& info = file.Info();
        if (settings.decodeLevel >= info.LevelCount) {
            throw InputFailure("has no level " + std::to_string(settings.decodeLevel) + " (levels 0 to " +
                               std::to_string(info.LevelCount - 1) + ")");
        }
        const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(settings.output.c_str());
        FreeImageHandle image = Writable(file.DecodeLevel(settings.decodeLevel), format);
        // FreeImage writes the file itself: under a temporary name first, so
        // that a failed write leaves no half-written image.
        std::string temporary = settings.output + ".XXXXXX";
        const int fd = mkstemp(&temporary[0]);
        if (fd < 0) throw InputFailure("cannot create " + settings.output + ": " + std::strerror(errno));
        close(fd);
        // OpenEXR would store halves by default; the file holds 32-bit floats.
        const bool floats = FreeImage_GetImageType(image.get()) == FIT_RGBAF;
        const int flags = format == FIF_EXR && floats ? EXR_FLOAT : 0;
        if (!FreeImage_Save(format, image.get(), temporary.c_str(), flags)) {
            std::remove(temporary.c_str());
            throw InputFailure("cannot write " + settings.output);
        }
        if (std::rename(temporary.c_str(), settings.output.c_str()) != 0) {
            const int error = errno;
            std::remove(temporary.c_str());
            throw InputFailure("cannot write " + settings.output + ": " + std::strerror(error));
        }
    } catch (const InputFailure& failure) {
        std::fprintf(stderr, "texconv: %s: %s\n", input.c_str(), failure.what());
        return false;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "texconv: %s: out of memory\n", input.c_str());
        return false;
    }
    return true;
}
