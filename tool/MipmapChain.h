// The level loop: every mipmap level of the base image, rescaled from the
// full-size image, written uncompressed and compressed to BC1.
#pragma once

#include "BaseImage.h"
#include "LevelRescaler.h"

// Number of levels below the full-size one: halvings of the smaller side until it is 1.
int CountMipmaps(uint32_t width, uint32_t height);

// Writes <outputBase>.mbu and <outputBase>.mbc. They appear under their
// names only when every level is written; any failure is fatal and leaves
// files of those names as they were. The levels below the full-size one are
// rescaled with `rescale` (FreeImage's own unless a test substitutes one) on
// a pool of threads while the levels before them are compressed.
void BakeMipmaps(const char* programName, const BaseImage& image, int filter, const char* outputBase,
                 const RescaleFunction& rescale = FreeImage_Rescale);
