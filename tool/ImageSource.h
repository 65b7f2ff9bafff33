// Where the input image's bytes come from, as FreeImage reads them: a file
// for mipbake, memory for the fuzz target of the loading code.
#pragma once

#include <FreeImage.h>

class ImageSource {
public:
    virtual ~ImageSource() = default;

    // The image's format, FIF_UNKNOWN when it cannot be told.
    virtual FREE_IMAGE_FORMAT DetectFormat() = 0;
    // Reads the image from its start with FreeImage load flags; null on failure.
    virtual FIBITMAP* Load(FREE_IMAGE_FORMAT format, int flags) = 0;
};
