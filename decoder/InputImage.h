// The helper's input image: an open file read through FreeImage's handle
// interface, the way FreeImage_Load reads a named file.
#pragma once

#include <FreeImage.h>

#include <cstdio>

class InputImage {
public:
    // file: open for reading; name: used only to guess the format from its extension.
    InputImage(std::FILE* file, const char* name) : file(file), name(name) {}

    // From the file's contents, else from its name.
    FREE_IMAGE_FORMAT DetectFormat();
    // Reads the image from the start of the file; null on failure.
    FIBITMAP* Load(FREE_IMAGE_FORMAT format, int flags);

private:
    std::FILE* file;
    const char* name;
};
