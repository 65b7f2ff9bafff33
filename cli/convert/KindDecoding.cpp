#include "KindDecoding.h"

#include <cstring>
#include <new>

#include "CubeFaces.h"
#include "DdsFormatText.h"
#include "InputFailure.h"

namespace {

std::string Number(int64_t value) { return std::to_string(value); }

std::string JoinSuffix(const std::string& a, const std::string& b)
{
    if (a.empty()) return b;
    return b.empty() ? a : a + "_" + b;
}

// The faces a cube map holds, in file order.
std::vector<int> FacesPresent(const DdsInfo& info)
{
    std::vector<int> faces;
    if (info.Kind != DdsKindCube) return {0};
    for (int face = 0; face < kCubeFaces; ++face) {
        if (info.FaceMask & (1u << face)) faces.push_back(face);
    }
    return faces;
}

std::string FaceList(const std::vector<int>& faces)
{
    std::string text;
    for (int face : faces) text += (text.empty() ? "" : " ") + std::string(FaceName(face));
    return text;
}

OwnedTexture Blank(uint32_t width, uint32_t height, int32_t format)
{
    OwnedTexture texture;
    texture.desc = {sizeof(TextureDesc), width, height, 0, format, 0, nullptr};
    texture.desc.DataSize = GetTextureDataSize(&texture.desc);
    if (texture.desc.DataSize == 0) throw InputFailure("the picture is too large");
    texture.data.reset(new uint8_t[texture.desc.DataSize]);
    std::memset(texture.data.get(), 0, texture.desc.DataSize);
    texture.desc.Data = texture.data.get();
    return texture;
}

// Every face of one cube in one picture; faces a partial cube map lacks stay transparent black.
OwnedTexture CubePicture(const DdsFile& file, CubeLayout layout, uint32_t layer, uint32_t level)
{
    const DdsInfo& info = file.Info();
    const uint32_t side = info.Levels[level].Width;
    const CubeGrid grid = GridOf(layout);
    OwnedTexture picture = Blank(side * grid.columns, side * grid.rows, file.DecodedFormat());
    const uint32_t pixelBytes = UncompressedPixelBytes(file.DecodedFormat());
    const std::vector<int> faces = FacesPresent(info);
    for (size_t i = 0; i < faces.size(); ++i) {
        const OwnedTexture face =
            file.DecodeImageTexture(layer * info.FaceCount + static_cast<uint32_t>(i), level, 0);
        PutFace(picture.data.get(), layout, side, pixelBytes, faces[i], face.data.get());
    }
    return picture;
}

void CheckSelection(const DdsInfo& info, const KindSettings& kinds, uint32_t level, const std::vector<int>& faces)
{
    const std::string kind = DdsKindText(info);
    if (kinds.face >= 0 || !kinds.cubeLayout.empty()) {
        if (info.Kind != DdsKindCube) throw InputFailure((kinds.face >= 0 ? "--face" : "--cube-layout") +
                                                         std::string(": the file is a ") + kind + ", not a cube map");
    }
    if (kinds.face >= 0 && !kinds.cubeLayout.empty())
        throw InputFailure("--face and --cube-layout: a picture holds one face or all of them");
    if (kinds.face >= 0) {
        bool present = false;
        for (int face : faces) present |= face == kinds.face;
        if (!present)
            throw InputFailure(std::string("has no face ") + FaceName(kinds.face) + " (it holds " + FaceList(faces) +
                               ")");
    }
    if (kinds.layer >= 0 && uint64_t(kinds.layer) >= info.LayerCount)
        throw InputFailure("has no layer " + Number(kinds.layer) + " (layers 0 to " + Number(info.LayerCount - 1) +
                           ")");
    const uint32_t depth = GetDdsLevelDepth(&info, level);
    if (kinds.slice >= 0 && uint64_t(kinds.slice) >= depth) {
        if (info.Kind != DdsKind3D) throw InputFailure("--slice: the file is a " + kind + ", not a volume texture");
        throw InputFailure("level " + Number(level) + " has no slice " + Number(kinds.slice) + " (slices 0 to " +
                           Number(depth - 1) + ")");
    }
}

}  // namespace

std::vector<DecodedPicture> DecodePictures(const DdsFile& file, const KindSettings& kinds, uint32_t level)
{
    const DdsInfo& info = file.Info();
    const std::vector<int> faces = FacesPresent(info);
    CheckSelection(info, kinds, level, faces);
    CubeLayout layout = CubeLayout::HorizontalCross;
    const bool cross = !kinds.cubeLayout.empty();
    if (cross && !ParseCubeLayout(kinds.cubeLayout, &layout))
        throw InputFailure("--cube-layout: unknown layout '" + kinds.cubeLayout + "'");

    // The ranges selected: one value when given, all with --all, else the first.
    const uint32_t depth = GetDdsLevelDepth(&info, level);
    const auto range = [&](int64_t given, uint32_t count) {
        if (given >= 0) return std::pair<uint32_t, uint32_t>(uint32_t(given), uint32_t(given) + 1);
        return std::pair<uint32_t, uint32_t>(0, kinds.all ? count : 1);
    };
    const auto layers = range(kinds.layer, info.LayerCount);
    const auto slices = range(kinds.slice, depth);
    size_t firstFace = 0, endFace = kinds.all ? faces.size() : 1;
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i] == kinds.face) firstFace = i, endFace = i + 1;
    }
    if (cross) firstFace = 0, endFace = 1;

    std::vector<DecodedPicture> pictures;
    for (uint32_t layer = layers.first; layer < layers.second; ++layer) {
        const std::string layerSuffix = info.LayerCount > 1 ? "layer" + Number(layer) : "";
        for (size_t i = firstFace; i < endFace; ++i) {
            const std::string faceSuffix = info.Kind == DdsKindCube && !cross ? FaceSuffix(faces[i]) : "";
            for (uint32_t slice = slices.first; slice < slices.second; ++slice) {
                const std::string sliceSuffix = depth > 1 ? "slice" + Number(slice) : "";
                DecodedPicture picture;
                if (kinds.all) picture.suffix = JoinSuffix(JoinSuffix(layerSuffix, faceSuffix), sliceSuffix);
                picture.texture = cross ? CubePicture(file, layout, layer, level)
                                        : file.DecodeImageTexture(layer * info.FaceCount + uint32_t(i), level, slice);
                pictures.push_back(std::move(picture));
            }
        }
    }
    return pictures;
}

std::string WithSuffix(const std::string& path, const std::string& suffix)
{
    if (suffix.empty()) return path;
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return path + "_" + suffix;
    return path.substr(0, dot) + "_" + suffix + path.substr(dot);
}
