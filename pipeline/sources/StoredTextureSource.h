// A texture file (DDS, KTX2, .astc, mipbake) as the input of a conversion:
// its first image of level 0, decoded.
#pragma once

#include <string>

#include "SourceImage.h"

SourceImage LoadStoredTextureSource(const std::string& path);
