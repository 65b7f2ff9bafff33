// One picture per level for textures of several images or slices, so that
// `texconv info` can measure and draw them like a 2D level: a cube map as a
// horizontal cross (the cubes of an array side by side), the layers of an
// array and the slices of a volume side by side, left to right.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "RgbaImage.h"
#include "texconv/dds.h"

// Pictures above this many pixels are not built (a level of a huge array).
constexpr uint64_t kLargestKindPicture = uint64_t{1} << 28;

struct KindPictureSides {
    uint32_t width;
    uint32_t height;
};

// The picture's sides for one level (those of the level for a 2D texture).
KindPictureSides KindPictureSidesOf(const DdsInfo& info, uint32_t level);

// "6 faces of 16x16 in a cross", "4 layers of 8x8 side by side", "" for a 2D texture.
std::string KindPictureArrangement(const DdsInfo& info, uint32_t level);

// Builds the picture from each image and slice of the level (faces a
// partial cube map lacks stay transparent black); std::runtime_error when it
// would exceed kLargestKindPicture.
RgbaImage ArrangeKindPicture(const DdsInfo& info, uint32_t level,
                             const std::function<RgbaImage(uint32_t image, uint32_t slice)>& decode);
