// The six faces of a cube map from the inputs of `texconv convert --cube`:
// six images in file order or named by their faces, or one picture holding
// all six in a cross or strip.
#pragma once

#include <string>
#include <vector>

#include "SourceImage.h"

// The inputs in face order (+X, -X, +Y, -Y, +Z, -Z): by the faces their
// names end with ("sky_px.png", "right.tga") when the six names give all
// six faces, else as given.
std::vector<std::string> OrderCubeInputs(const std::vector<std::string>& inputs);

// The faces of a picture in the named layout, or the one its aspect ratio
// gives (layoutName empty). InputFailure when the sides do not fit.
std::vector<SourceImage> SplitCubePicture(const SourceImage& picture, const std::string& layoutName);

// InputFailure unless the faces are square and of one size.
void CheckCubeFaces(const std::vector<SourceImage>& faces, const std::vector<std::string>& names);
