// Image bytes in memory, read by FreeImage through its memory streams.
//
// For fuzzing, a full load is refused (as a failed read) when the header
// already read says the image has more than maxPixels pixels: images the tool
// would accept can still take gigabytes, which says nothing about the code
// under test and would only trip the fuzzer's memory limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ImageSource.h"

class MemoryImageSource : public ImageSource {
public:
    MemoryImageSource(const uint8_t* data, size_t size, uint64_t maxPixels);
    ~MemoryImageSource() override;

    MemoryImageSource(const MemoryImageSource&) = delete;
    MemoryImageSource& operator=(const MemoryImageSource&) = delete;

    FREE_IMAGE_FORMAT DetectFormat() override;
    FIBITMAP* Load(FREE_IMAGE_FORMAT format, int flags) override;

private:
    FIMEMORY* memory;
    int size;
    uint64_t maxPixels;
    uint64_t headerPixels = 0;
};
