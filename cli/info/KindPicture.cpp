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

Cells CellsOf(const DdsInfo& info, uint32_t level)
{
    if (info.Kind == DdsKindCube) return {4 * uint64_t{info.LayerCount}, 3};
    return {uint64_t{info.LayerCount} * GetDdsLevelDepth(&info, level), 1};
}

void Paste(RgbaImage& picture, const RgbaImage& part, uint32_t left, uint32_t top)
{
    for (uint32_t y = 0; y < part.height && top + y < picture.height; ++y) {
        const uint32_t width = left + part.width <= picture.width ? part.width : picture.width - left;
        std::memcpy(picture.At(left, top + y), part.At(0, y), size_t{width} * 4);
    }
}

}  // namespace

KindPictureSides KindPictureSidesOf(const DdsInfo& info, uint32_t level)
{
    const Cells cells = CellsOf(info, level);
    // Counts of a file far beyond any real one could overflow 32 bits.
    const uint64_t width = uint64_t{info.Levels[level].Width} * cells.across;
    const uint64_t height = uint64_t{info.Levels[level].Height} * cells.down;
    return {static_cast<uint32_t>(std::min<uint64_t>(width, UINT32_MAX)),
            static_cast<uint32_t>(std::min<uint64_t>(height, UINT32_MAX))};
}

std::string KindPictureArrangement(const DdsInfo& info, uint32_t level)
{
    const std::string sides = Sides(info.Levels[level].Width, info.Levels[level].Height);
    const uint32_t depth = GetDdsLevelDepth(&info, level);
    if (info.Kind == DdsKindCube) {
        const std::string faces = std::to_string(info.FaceCount) + (info.FaceCount == 1 ? " face" : " faces");
        if (info.LayerCount == 1) return faces + " of " + sides + " in a cross";
        return std::to_string(info.LayerCount) + " cubes of " + faces + " of " + sides + " in crosses side by side";
    }
    if (info.LayerCount > 1) return std::to_string(info.LayerCount) + " layers of " + sides + " side by side";
    if (info.Kind == DdsKind3D && info.Depth > 1)
        return std::to_string(depth) + (depth == 1 ? " slice of " : " slices of ") + sides + " side by side";
    return "";
}

RgbaImage ArrangeKindPicture(const DdsInfo& info, uint32_t level,
                             const std::function<RgbaImage(uint32_t image, uint32_t slice)>& decode)
{
    const KindPictureSides sides = KindPictureSidesOf(info, level);
    if (uint64_t{sides.width} * sides.height > kLargestKindPicture)
        throw std::runtime_error("level " + std::to_string(level) + " as one picture would be " +
                                 Sides(sides.width, sides.height) + " pixels, too large to draw");
    RgbaImage picture(sides.width, sides.height);
    const uint32_t width = info.Levels[level].Width, height = info.Levels[level].Height;
    const uint32_t depth = GetDdsLevelDepth(&info, level);
    for (uint32_t layer = 0; layer < info.LayerCount; ++layer) {
        if (info.Kind == DdsKindCube) {
            uint32_t stored = 0;
            for (int face = 0; face < kCubeFaces; ++face) {
                if ((info.FaceMask & (1u << face)) == 0) continue;
                const FaceCell cell = CellOf(CubeLayout::HorizontalCross, face);
                Paste(picture, decode(layer * info.FaceCount + stored++, 0), (layer * 4 + cell.column) * width,
                      cell.row * height);
            }
            continue;
        }
        for (uint32_t slice = 0; slice < depth; ++slice)
            Paste(picture, decode(layer, slice), (layer * depth + slice) * width, 0);
    }
    return picture;
}
