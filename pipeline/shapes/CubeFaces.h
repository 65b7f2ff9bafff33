// The six faces of a cube map in file order (+X, -X, +Y, -Y, +Z, -Z), their
// names, and the single-picture layouts that hold all six: a horizontal
// cross (4x3 faces), a vertical cross (3x4, -Z turned half round at the
// bottom), and strips of six faces in file order (6x1, 1x6).
//
//   horizontal cross     vertical cross
//        +Y                  +Y
//    -X  +Z  +X  -Z      -X  +Z  +X
//        -Y                  -Y
//                            -Z (turned 180 degrees)
#pragma once

#include <cstdint>
#include <string>

constexpr int kCubeFaces = 6;

enum class CubeLayout { HorizontalCross, VerticalCross, HorizontalStrip, VerticalStrip };

// "cross" (horizontal), "hcross", "vcross", "strip" (horizontal), "hstrip", "vstrip".
bool ParseCubeLayout(const std::string& name, CubeLayout* layout);
// The layout of a picture whose sides are 4:3, 3:4, 6:1 or 1:6; false otherwise.
bool DetectCubeLayout(uint32_t width, uint32_t height, CubeLayout* layout);

struct CubeGrid {
    uint32_t columns;
    uint32_t rows;
};
CubeGrid GridOf(CubeLayout layout);

struct FaceCell {
    uint32_t column;
    uint32_t row;
    bool turned;  // stored turned 180 degrees
};
FaceCell CellOf(CubeLayout layout, int face);

// "+X" .. "-Z" and the file-name suffixes "px" .. "nz".
const char* FaceName(int face);
const char* FaceSuffix(int face);

// The face a name or number stands for ("+x", "px", "posx", "right", "0" ..;
// any case); -1 when none.
int ParseFace(const std::string& name);

// The face a file name ends with (before its extension): "sky_px.png",
// "SkyRight.tga", "negz.hdr"; -1 when none.
int FaceOfFileName(const std::string& path);

// Copies one face (side x side pixels, rows packed) into or out of a picture
// of the layout (rows packed, GridOf(layout) faces across and down).
void PutFace(uint8_t* picture, CubeLayout layout, uint32_t side, uint32_t pixelBytes, int face,
             const uint8_t* faceData);
void TakeFace(const uint8_t* picture, CubeLayout layout, uint32_t side, uint32_t pixelBytes, int face,
              uint8_t* faceData);
