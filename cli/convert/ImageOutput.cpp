#include "ImageOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "BitmapRows.h"
#include "DdsFile.h"
#include "InputFailure.h"
#include "KindDecoding.h"
#include "SignalCleanup.h"

namespace {

// The depths to try for a level held in `format`, nearest first: its own,
// then the other wide one, then 32-bit, then 24-bit (which drops alpha).
struct Depth {
    int32_t format;
    FREE_IMAGE_TYPE type;
    unsigned bitsPerPixel;
};

std::vector<Depth> DepthsToTry(int32_t format)
{
    const Depth floats = {FormatRGBAFloat, FIT_RGBAF, 128}, wide = {FormatRGBA16, FIT_RGBA16, 64};
    const Depth bytes = {FormatRGBA8, FIT_BITMAP, 32}, noAlpha = {FormatRGBA8, FIT_BITMAP, 24};
    if (format == FormatRGBAFloat) return {floats, wide, bytes, noAlpha};
    if (format == FormatRGBA16) return {wide, floats, bytes, noAlpha};
    return {bytes, noAlpha, wide, floats};
}

bool Writes(FREE_IMAGE_FORMAT format, const Depth& depth)
{
    if (!FreeImage_FIFSupportsExportType(format, depth.type)) return false;
    return depth.type != FIT_BITMAP || FreeImage_FIFSupportsExportBPP(format, static_cast<int>(depth.bitsPerPixel));
}

FreeImageHandle InDepth(const OwnedTexture& level, const Depth& depth)
{
    FreeImageHandle bitmap = depth.format == level.desc.Format
                                 ? BitmapFromTopDownRows(level.desc)
                                 : BitmapFromTopDownRows(ConvertPixels(level.desc, depth.format).desc);
    if (depth.bitsPerPixel == 24) bitmap.reset(FreeImage_ConvertTo24Bits(bitmap.get()));
    if (!bitmap) throw std::bad_alloc();
    return bitmap;
}

// Saves the level in the nearest depth the image format writes. Some
// writers claim depths they cannot save (FreeImage's JPEG writer takes
// 32 bits only as CMYK), so a refused save tries the next depth.
void SaveNearestDepth(const OwnedTexture& level, FREE_IMAGE_FORMAT format, const std::string& path)
{
    for (const Depth& depth : DepthsToTry(level.desc.Format)) {
        if (!Writes(format, depth)) continue;
        const FreeImageHandle bitmap = InDepth(level, depth);
        // OpenEXR would store halves by default; the level holds 32-bit floats.
        const int flags = format == FIF_EXR && depth.type == FIT_RGBAF ? EXR_FLOAT : 0;
        if (FreeImage_Save(format, bitmap.get(), path.c_str(), flags)) return;
    }
    throw InputFailure("FreeImage cannot write the decoded pixels in this image format");
}

// A new file beside `path`, under a name no other file has, closed for
// FreeImage to write; removed when the object goes (or a signal ends the
// run) unless it was renamed to `path`.
class TemporaryImageFile {
public:
    explicit TemporaryImageFile(const std::string& path) : path(path), name(path + ".XXXXXX")
    {
        const int fd = mkstemp(&name[0]);
        if (fd < 0) throw InputFailure("cannot create " + path + ": " + std::strerror(errno));
        guard.reset(new TemporaryNameGuard(name));
        close(fd);
    }
    ~TemporaryImageFile()
    {
        if (!renamed) std::remove(name.c_str());
    }

    TemporaryImageFile(const TemporaryImageFile&) = delete;
    TemporaryImageFile& operator=(const TemporaryImageFile&) = delete;

    const std::string& Name() const { return name; }
    void RenameIntoPlace()
    {
        if (std::rename(name.c_str(), path.c_str()) != 0) {
            throw InputFailure("cannot write " + path + ": " + std::strerror(errno));
        }
        renamed = true;
    }

private:
    std::string path;
    std::string name;
    std::unique_ptr<TemporaryNameGuard> guard;
    bool renamed = false;
};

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
        for (const DecodedPicture& picture : DecodePictures(file, settings.kinds, settings.decodeLevel)) {
            // FreeImage writes the file itself: under a temporary name first, so
            // that a failed write leaves no half-written image.
            const std::string output = WithSuffix(settings.output, picture.suffix);
            TemporaryImageFile temporary(output);
            SaveNearestDepth(picture.texture, FreeImage_GetFIFFromFilename(output.c_str()), temporary.Name());
            temporary.RenameIntoPlace();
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
