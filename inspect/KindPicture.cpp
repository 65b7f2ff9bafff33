#include "KindPicture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "CubeFaces.h"

namespace {

std::string Sides(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// Cells of the picture across and down, in level-sized squares.
struct Cells {
    uint64_t across;
    uint64_t down;
};

Cells CellsOf(const TextureLayout& layout, uint32_t level)
{
    if (layout.IsCube()) return {4 * uint64_t{layout.layerCount}, 3};
    return {uint64_t{layout.layerCount} * layout.levels[level].depth, 1};
}

// Rows of `part` (channels values a pixel) into the picture at left, top.
template <typename Value>
void Paste(std::vector<Value>& picture, uint32_t pictureWidth, uint32_t pictureHeight, const std::vector<Value>& part,
           uint32_t partWidth, uint32_t partHeight, uint32_t left, uint32_t top)
{
    for (uint32_t y = 0; y < partHeight && top + y < pictureHeight; ++y) {
        const uint32_t width = left + partWidth <= pictureWidth ? partWidth : pictureWidth - left;
        std::memcpy(picture.data() + (size_t{top + y} * pictureWidth + left) * 4, part.data() + size_t{y} * partWidth * 4,
                    size_t{width} * 4 * sizeof(Value));
    }
}

// Where each image of the level goes, in level-sized cells.
void ForEachImage(const TextureLayout& layout, uint32_t level,
                  const std::function<void(const ImageIndex&, uint32_t column, uint32_t row)>& place)
{
    const uint32_t depth = layout.levels[level].depth;
    for (uint32_t layer = 0; layer < layout.layerCount; ++layer) {
        if (layout.IsCube()) {
            for (int face : layout.Faces()) {
                const FaceCell cell = CellOf(CubeLayout::HorizontalCross, face);
                place(ImageIndex{level, layer, face, 0}, layer * 4 + cell.column, cell.row);
            }
            continue;
        }
        for (uint32_t slice = 0; slice < depth; ++slice) place(ImageIndex{level, layer, 0, slice}, layer * depth + slice, 0);
    }
}

KindPictureSides CheckedSides(const TextureLayout& layout, uint32_t level)
{
    const KindPictureSides sides = KindPictureSidesOf(layout, level);
    if (uint64_t{sides.width} * sides.height > kLargestKindPicture)
        throw std::runtime_error("level " + std::to_string(level) + " as one picture would be " +
                                 Sides(sides.width, sides.height) + " pixels, too large to draw");
    return sides;
}

}  // namespace

KindPictureSides KindPictureSidesOf(const TextureLayout& layout, uint32_t level)
{
    const Cells cells = CellsOf(layout, level);
    // Counts of a file far beyond any real one could overflow 32 bits.
    const uint64_t width = uint64_t{layout.levels[level].width} * cells.across;
    const uint64_t height = uint64_t{layout.levels[level].height} * cells.down;
    return {static_cast<uint32_t>(std::min<uint64_t>(width, UINT32_MAX)),
            static_cast<uint32_t>(std::min<uint64_t>(height, UINT32_MAX))};
}

std::string KindPictureArrangement(const TextureLayout& layout, uint32_t level)
{
    const std::string sides = Sides(layout.levels[level].width, layout.levels[level].height);
    const uint32_t depth = layout.levels[level].depth;
    if (layout.IsCube()) {
        const uint32_t count = layout.FaceCount();
        const std::string faces = std::to_string(count) + (count == 1 ? " face" : " faces");
        if (layout.layerCount == 1) return faces + " of " + sides + " in a cross";
        return std::to_string(layout.layerCount) + " cubes of " + faces + " of " + sides + " in crosses side by side";
    }
    if (layout.layerCount > 1) return std::to_string(layout.layerCount) + " layers of " + sides + " side by side";
    if (layout.shape == TextureShape::Volume && layout.depth > 1)
        return std::to_string(depth) + (depth == 1 ? " slice of " : " slices of ") + sides + " side by side";
    return "";
}

RgbaImage ArrangeKindPicture(const TextureLayout& layout, uint32_t level,
                             const std::function<RgbaImage(const ImageIndex&)>& decode)
{
    const KindPictureSides sides = CheckedSides(layout, level);
    RgbaImage picture(sides.width, sides.height);
    const uint32_t width = layout.levels[level].width, height = layout.levels[level].height;
    ForEachImage(layout, level, [&](const ImageIndex& at, uint32_t column, uint32_t row) {
        const RgbaImage part = decode(at);
        Paste(picture.pixels, picture.width, picture.height, part.pixels, part.width, part.height, column * width,
              row * height);
    });
    return picture;
}

FloatImage ArrangeKindPictureFloat(const TextureLayout& layout, uint32_t level,
                                   const std::function<FloatImage(const ImageIndex&)>& decode)
{
    const KindPictureSides sides = CheckedSides(layout, level);
    FloatImage picture;
    picture.width = sides.width;
    picture.height = sides.height;
    picture.pixels.assign(size_t{sides.width} * sides.height * 4, 0.0f);
    const uint32_t width = layout.levels[level].width, height = layout.levels[level].height;
    ForEachImage(layout, level, [&](const ImageIndex& at, uint32_t column, uint32_t row) {
        const FloatImage part = decode(at);
        Paste(picture.pixels, picture.width, picture.height, part.pixels, part.width, part.height, column * width,
              row * height);
    });
    return picture;
}
