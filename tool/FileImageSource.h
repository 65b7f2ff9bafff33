// An image file read by FreeImage.
#pragma once

#include "ImageSource.h"

class FileImageSource : public ImageSource {
public:
    explicit FileImageSource(const char* path) : path(path) {}

    // From the file's contents, else from its name.
    FREE_IMAGE_FORMAT DetectFormat() override;
    FIBITMAP* Load(FREE_IMAGE_FORMAT format, int flags) override;

private:
    const char* path;
};
