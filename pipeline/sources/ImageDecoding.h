// Decoding of an image file (any format FreeImage reads but Photoshop) into
// a SourceImage in the image's own depth.
#pragma once

#include <string>

#include "SourceImage.h"

// fd is the opened file; path names it (and gives the format a hint).
SourceImage DecodeImageFile(int fd, const std::string& path);

// True when some pixel of a SourceImage bitmap is not fully opaque.
bool HasTransparentPixel(FIBITMAP* bitmap);
