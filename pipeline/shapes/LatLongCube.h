// The six faces of a cube map from an equirectangular (lat-long) panorama.
//
// Directions: face +X looks along +x, and so on; on each face, with u to the
// right and v down in -1..1, the texel looks along
//   +X (1, -v, -u)   -X (-1, -v, u)   +Y (u, 1, v)
//   -Y (u, -1, -v)   +Z (u, -v, 1)    -Z (-u, -v, -1)
// (the usual cube map convention). The panorama's top row looks up (+y),
// its bottom row down; its centre column looks along +z, and longitude
// grows to the right: column x / width = 0.5 + atan2(x, z) / (2 pi), so +x
// is at three quarters of the width and -z at both edges.
//
// Each texel averages n x n directions spread over its area (n enough for
// about one sample per panorama pixel, at most 16 across), each sampled
// bilinearly (wrapping around in longitude): a box over the texel's
// footprint, not the nearest pixel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "SourceImage.h"

// Float faces (FIT_RGBAF) in file order. InputFailure for an empty panorama.
std::vector<SourceImage> CubeFromLatLong(const SourceImage& panorama, uint32_t size);

// The direction of a point of a face (u, v in -1..1), not normalised.
std::array<double, 3> FaceDirection(int face, double u, double v);
