// A DDS or mipbake file as the input of a conversion: its level 0, decoded.
#pragma once

#include <string>

#include "SourceImage.h"

SourceImage LoadStoredTextureSource(const std::string& path);
