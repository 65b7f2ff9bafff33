#include "CubeAssembly.h"

#include <new>

#include "BitmapRows.h"
#include "CubeFaces.h"
#include "ImageDecoding.h"

namespace {

std::string Sides(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

SourceImage ImageOf(const OwnedTexture& texture)
{
    SourceImage image;
    image.bitmap = BitmapFromTopDownRows(texture.desc);
    image.hasAlpha = HasTransparentPixel(image.bitmap.get());
    return image;
}

}  // namespace

std::vector<std::string> OrderCubeInputs(const std::vector<std::string>& inputs)
{
    std::vector<std::string> ordered(kCubeFaces);
    if (inputs.size() != kCubeFaces) return inputs;
    for (const std::string& input : inputs) {
        const int face = FaceOfFileName(input);
        if (face < 0 || !ordered[face].empty()) return inputs;
        ordered[face] = input;
    }
    return ordered;
}

std::vector<SourceImage> SplitCubePicture(const SourceImage& picture, const std::string& layoutName)
{
    FIBITMAP* bitmap = picture.bitmap.get();
    const uint32_t width = FreeImage_GetWidth(bitmap), height = FreeImage_GetHeight(bitmap);
    CubeLayout layout;
    if (layoutName.empty()) {
        if (!DetectCubeLayout(width, height, &layout))
            throw InputFailure("is " + Sides(width, height) +
                               ": no cube layout has these sides (a cross is 4:3 or 3:4, a strip 6:1 or 1:6); "
                               "give six face images or --cube-layout");
    } else if (!ParseCubeLayout(layoutName, &layout)) {
        throw InputFailure("unknown cube layout '" + layoutName + "'");
    }
    const CubeGrid grid = GridOf(layout);
    const uint32_t side = width / grid.columns;
    if (side == 0 || side * grid.columns != width || side * grid.rows != height)
        throw InputFailure("is " + Sides(width, height) + ", not " + std::to_string(grid.columns) + "x" +
                           std::to_string(grid.rows) + " square faces as its layout needs");
    const OwnedTexture whole = TopDownTexture(bitmap, false);
    const uint32_t pixelBytes = UncompressedPixelBytes(whole.desc.Format);
    std::vector<SourceImage> faces;
    for (int face = 0; face < kCubeFaces; ++face) {
        OwnedTexture part;
        part.desc = {sizeof(TextureDesc), side, side, 0, whole.desc.Format, 0, nullptr};
        part.desc.DataSize = GetTextureDataSize(&part.desc);
        part.data.reset(new uint8_t[part.desc.DataSize]);
        part.desc.Data = part.data.get();
        TakeFace(whole.data.get(), layout, side, pixelBytes, face, part.data.get());
        faces.push_back(ImageOf(part));
    }
    return faces;
}

void CheckCubeFaces(const std::vector<SourceImage>& faces, const std::vector<std::string>& names)
{
    const uint32_t side = FreeImage_GetWidth(faces.front().bitmap.get());
    for (size_t i = 0; i < faces.size(); ++i) {
        const uint32_t width = FreeImage_GetWidth(faces[i].bitmap.get());
        const uint32_t height = FreeImage_GetHeight(faces[i].bitmap.get());
        const std::string what = names.size() == faces.size() ? names[i] : std::string("face ") + FaceName(int(i));
        if (width != height) throw InputFailure(what + " is " + Sides(width, height) + ": cube faces are square");
        if (width != side)
            throw InputFailure(what + " is " + Sides(width, height) + ", the first face " + Sides(side, side));
    }
}
