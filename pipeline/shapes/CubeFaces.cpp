#include "CubeFaces.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

const char* const kNames[kCubeFaces] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
const char* const kSuffixes[kCubeFaces] = {"px", "nx", "py", "ny", "pz", "nz"};

// Words that name a face, longest first so that "negx" wins over "x".
struct FaceWord {
    const char* word;
    int face;
};
const FaceWord kFaceWords[] = {
    {"bottom", 3}, {"right", 0}, {"front", 4}, {"back", 5},  {"left", 1},  {"top", 2},   {"posx", 0},
    {"negx", 1},   {"posy", 2},  {"negy", 3},  {"posz", 4},  {"negz", 5},  {"px", 0},    {"nx", 1},
    {"py", 2},     {"ny", 3},    {"pz", 4},    {"nz", 5},    {"+x", 0},    {"-x", 1},    {"+y", 2},
    {"-y", 3},     {"+z", 4},    {"-z", 5},
};

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The top-left pixel of a face's cell and the steps through its rows and pixels.
template <typename Copy>
void WalkFace(CubeLayout layout, uint32_t side, uint32_t pixelBytes, int face, Copy copy)
{
    const FaceCell cell = CellOf(layout, face);
    const size_t pictureRow = size_t{GridOf(layout).columns} * side * pixelBytes;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const uint32_t fx = cell.turned ? side - 1 - x : x, fy = cell.turned ? side - 1 - y : y;
            const size_t inPicture =
                (size_t{cell.row} * side + y) * pictureRow + (size_t{cell.column} * side + x) * pixelBytes;
            const size_t inFace = (size_t{fy} * side + fx) * pixelBytes;
            copy(inPicture, inFace);
        }
    }
}

}  // namespace

bool ParseCubeLayout(const std::string& name, CubeLayout* layout)
{
    const std::string lower = Lower(name);
    if (lower == "cross" || lower == "hcross") *layout = CubeLayout::HorizontalCross;
    else if (lower == "vcross") *layout = CubeLayout::VerticalCross;
    else if (lower == "strip" || lower == "hstrip") *layout = CubeLayout::HorizontalStrip;
    else if (lower == "vstrip") *layout = CubeLayout::VerticalStrip;
    else return false;
    return true;
}

bool DetectCubeLayout(uint32_t width, uint32_t height, CubeLayout* layout)
{
    const uint64_t w = width, h = height;
    if (w * 3 == h * 4) *layout = CubeLayout::HorizontalCross;
    else if (w * 4 == h * 3) *layout = CubeLayout::VerticalCross;
    else if (w == h * 6) *layout = CubeLayout::HorizontalStrip;
    else if (h == w * 6) *layout = CubeLayout::VerticalStrip;
    else return false;
    return width != 0 && height != 0;
}

CubeGrid GridOf(CubeLayout layout)
{
    switch (layout) {
    case CubeLayout::HorizontalCross: return {4, 3};
    case CubeLayout::VerticalCross: return {3, 4};
    case CubeLayout::HorizontalStrip: return {6, 1};
    case CubeLayout::VerticalStrip: return {1, 6};
    }
    return {1, 1};
}

FaceCell CellOf(CubeLayout layout, int face)
{
    static const FaceCell kHorizontal[kCubeFaces] = {{2, 1, false}, {0, 1, false}, {1, 0, false},
                                                     {1, 2, false}, {1, 1, false}, {3, 1, false}};
    static const FaceCell kVertical[kCubeFaces] = {{2, 1, false}, {0, 1, false}, {1, 0, false},
                                                   {1, 2, false}, {1, 1, false}, {1, 3, true}};
    switch (layout) {
    case CubeLayout::HorizontalCross: return kHorizontal[face];
    case CubeLayout::VerticalCross: return kVertical[face];
    case CubeLayout::HorizontalStrip: return {static_cast<uint32_t>(face), 0, false};
    case CubeLayout::VerticalStrip: return {0, static_cast<uint32_t>(face), false};
    }
    return {0, 0, false};
}

const char* FaceName(int face) { return face >= 0 && face < kCubeFaces ? kNames[face] : "?"; }
const char* FaceSuffix(int face) { return face >= 0 && face < kCubeFaces ? kSuffixes[face] : "?"; }

int ParseFace(const std::string& name)
{
    const std::string lower = Lower(name);
    if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '5') return lower[0] - '0';
    for (const FaceWord& entry : kFaceWords) {
        if (lower == entry.word) return entry.face;
    }
    return -1;
}

int FaceOfFileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string name = Lower(slash == std::string::npos ? path : path.substr(slash + 1));
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    for (const FaceWord& entry : kFaceWords) {
        const std::string word = entry.word;
        if (!EndsWith(name, word)) continue;
        // The word must stand on its own: the whole name, or after a separator
        // or a change from lower to upper case in the original ("SkyRight").
        const size_t start = name.size() - word.size();
        if (start == 0 || word[0] == '+' || word[0] == '-') return entry.face;
        const char before = name[start - 1];
        if (before == '_' || before == '-' || before == '.' || before == ' ' || std::isdigit(static_cast<unsigned char>(before)))
            return entry.face;
        const std::string original = slash == std::string::npos ? path : path.substr(slash + 1);
        if (start < original.size() && std::isupper(static_cast<unsigned char>(original[start]))) return entry.face;
        // "skypx": two-letter codes glued to the name are taken as well.
        if (word.size() == 2) return entry.face;
    }
    return -1;
}

void PutFace(uint8_t* picture, CubeLayout layout, uint32_t side, uint32_t pixelBytes, int face,
             const uint8_t* faceData)
{
    WalkFace(layout, side, pixelBytes, face, [&](size_t inPicture, size_t inFace) {
        std::memcpy(picture + inPicture, faceData + inFace, pixelBytes);
    });
}

void TakeFace(const uint8_t* picture, CubeLayout layout, uint32_t side, uint32_t pixelBytes, int face,
              uint8_t* faceData)
{
    WalkFace(layout, side, pixelBytes, face, [&](size_t inPicture, size_t inFace) {
        std::memcpy(faceData + inFace, picture + inPicture, pixelBytes);
    });
}
