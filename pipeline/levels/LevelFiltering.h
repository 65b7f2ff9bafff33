// How the smaller levels of a texture are made from its full-size image.
#pragma once

struct LevelFiltering {
    int filter = 3;              // FREE_IMAGE_FILTER value (B-spline by default, as mipbake)
    bool srgb = false;           // colour is sRGB: filter in linear light
    bool alphaWeighting = true;  // weight colour by alpha while filtering (images with alpha only)
    bool normalMap = false;      // renormalise the vectors of every rescaled level
};
