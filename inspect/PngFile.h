// Writing a picture as a PNG file.
#pragma once

#include <string>

#include "RgbaImage.h"

// Writes the picture opaque (24-bit RGB). The file appears whole or not at
// all (see WriteOutputFile). Throws std::runtime_error (or InputFailure) with
// the reason on failure.
void SavePng(const RgbaImage& image, const std::string& path);
