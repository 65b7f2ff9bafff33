// One picture per level for textures of several images or slices, so that
// inspection can measure and draw them like a 2D level: a cube map as a
// horizontal cross (the cubes of an array side by side), the layers of an
// array and the slices of a volume side by side, left to right. Both files of
// a comparison are laid out alike, so each face, layer and slice is measured
// against the same one of the reference.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "FloatImage.h"
#include "RgbaImage.h"
#include "textures/StoredTexture.h"

// Pictures above this many pixels are not built (a level of a huge array).
constexpr uint64_t kLargestKindPicture = uint64_t{1} << 28;

struct KindPictureSides {
    uint32_t width;
    uint32_t height;
};

// The picture's sides for one level (those of the level for a 2D texture).
KindPictureSides KindPictureSidesOf(const TextureLayout& layout, uint32_t level);

// "6 faces of 16x16 in a cross", "4 layers of 8x8 side by side", "" for a 2D texture.
std::string KindPictureArrangement(const TextureLayout& layout, uint32_t level);

// Builds the picture from each image of the level (faces a partial cube map
// lacks stay transparent black); std::runtime_error when it would exceed
// kLargestKindPicture.
RgbaImage ArrangeKindPicture(const TextureLayout& layout, uint32_t level,
                             const std::function<RgbaImage(const ImageIndex&)>& decode);
FloatImage ArrangeKindPictureFloat(const TextureLayout& layout, uint32_t level,
                                   const std::function<FloatImage(const ImageIndex&)>& decode);
