#include "ImageInput.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "BitmapRows.h"
#include "LevelDecoding.h"
#include "LevelFilter.h"
#include "LevelRescaler.h"
#include "SourceImage.h"
#include "texconv/formatnames.h"

namespace {

std::string Sides(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// An 8-bit picture of a FreeImage bitmap of the loader's kinds (floats clamped to 0..1).
RgbaImage PictureOf(FIBITMAP* bitmap)
{
    const OwnedTexture texture = TopDownTexture(bitmap, true);
    return DecodeTextureLevel(texture.desc.Format, texture.desc.Width, texture.desc.Height, texture.data.get(),
                              texture.desc.DataSize);
}

// The same bitmap as floats, values beyond 0..1 kept.
FloatImage FloatPictureOf(FIBITMAP* bitmap)
{
    const OwnedTexture texture = TopDownTexture(bitmap, false);
    return DecodeTextureLevelFloat(texture.desc.Format, texture.desc.Width, texture.desc.Height, texture.data.get(),
                                   texture.desc.DataSize);
}

SourceImage Load(const std::string& path)
{
    try {
        return LoadSourceImage(path);
    } catch (const InputFailure& failure) {
        throw std::runtime_error(failure.what());
    }
}

class ImageInput : public TextureInput {
public:
    ImageInput(const std::string& path, SourceImage image) : picture(PictureOf(image.bitmap.get()))
    {
        const int32_t format = BitmapFormat(image.bitmap.get());
        report.path = path;
        report.container = "image";
        report.format = GetTextureFormatName(format);
        report.width = picture.width;
        report.height = picture.height;
        report.levelCount = 1;
        report.levels.push_back({picture.width, picture.height,
                                 uint64_t{picture.width} * picture.height * UncompressedPixelBytes(format), {}});
        report.notes.push_back(image.hasAlpha ? "has transparent pixels" : "opaque");
    }

    RgbaImage DecodeLevel(size_t index) const override
    {
        if (index != 0) throw std::runtime_error("an image has one level");
        return picture;
    }
    unsigned Channels() const override { return kAllChannels; }

private:
    RgbaImage picture;
};

class ImageReference : public ReferenceLevels {
public:
    ImageReference(const std::string& path, SourceImage loaded, const LevelFiltering& filtering, std::string how)
        : path(path), how(std::move(how)), image(std::move(loaded)), filtering(filtering),
          filter(filtering, image.bitmap.get(), image.hasAlpha)
    {
    }

    const std::string& Path() const override { return path; }
    std::string Note() const override { return how; }
    size_t LevelCount() const override { return SIZE_MAX; }

    void Expect(const std::vector<ReportLevel>& levels) override
    {
        std::vector<RescaleSize> sizes;
        for (size_t i = 1; i < levels.size(); ++i) sizes.push_back({levels[i].width, levels[i].height});
        expected = levels;
        const unsigned threads = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
        rescaler = std::make_unique<LevelRescaler>(
            filter.RescaleSource(), sizes, static_cast<FREE_IMAGE_FILTER>(filtering.filter), threads,
            [this](FIBITMAP* from, int w, int h, FREE_IMAGE_FILTER f) { return filter.Rescale(from, w, h, f); });
    }

    RgbaImage Level(size_t index, uint32_t width, uint32_t height) override
    {
        return index == 0 ? PictureOf(LevelZero(width, height)) : PictureOf(Rescaled(index, width, height).get());
    }

    // Float images (OpenEXR, Radiance, float TIFF) are measured as they are.
    bool LevelFloat(size_t index, uint32_t width, uint32_t height, FloatImage* picture) override
    {
        if (BitmapFormat(image.bitmap.get()) != FormatRGBAFloat) return false;
        *picture = index == 0 ? FloatPictureOf(LevelZero(width, height))
                              : FloatPictureOf(Rescaled(index, width, height).get());
        return true;
    }

private:
    FIBITMAP* LevelZero(uint32_t width, uint32_t height) const
    {
        FIBITMAP* full = image.bitmap.get();
        const uint32_t fullWidth = FreeImage_GetWidth(full), fullHeight = FreeImage_GetHeight(full);
        if (width != fullWidth || height != fullHeight) {
            throw std::runtime_error("the reference image is " + Sides(fullWidth, fullHeight) + ", level 0 is " +
                                     Sides(width, height));
        }
        return full;
    }

    // Each smaller level can be taken once.
    FreeImageHandle Rescaled(size_t index, uint32_t width, uint32_t height)
    {
        if (!rescaler || index >= expected.size() || expected[index].width != width ||
            expected[index].height != height) {
            throw std::logic_error("reference level asked for without Expect");
        }
        RescaledLevel rescaled = rescaler->Take(index - 1);
        if (rescaled.error) std::rethrow_exception(rescaled.error);
        if (!rescaled.bitmap) throw std::runtime_error("cannot rescale the reference image to " + Sides(width, height));
        return std::move(rescaled.bitmap);
    }

    std::string path;
    std::string how;
    SourceImage image;
    LevelFiltering filtering;
    LevelFilter filter;
    std::vector<ReportLevel> expected;
    std::unique_ptr<LevelRescaler> rescaler;  // reads filter's source: declared after it
};

}  // namespace

std::unique_ptr<TextureInput> OpenImageInput(const std::string& path)
{
    return std::make_unique<ImageInput>(path, Load(path));
}

std::unique_ptr<ReferenceLevels> OpenImageReference(const std::string& path, const LevelFiltering& filtering,
                                                    const std::string& how)
{
    return std::make_unique<ImageReference>(path, Load(path), filtering, how);
}
