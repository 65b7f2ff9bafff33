#include "MemoryImageSource.h"

#include <climits>

MemoryImageSource::MemoryImageSource(const uint8_t* data, size_t size, uint64_t maxPixels)
    // FreeImage only reads a stream opened on existing bytes.
    : memory(FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))),
      size(size > INT_MAX ? INT_MAX : static_cast<int>(size)),
      maxPixels(maxPixels)
{
}

MemoryImageSource::~MemoryImageSource()
{
    if (memory != nullptr) FreeImage_CloseMemory(memory);
}

FREE_IMAGE_FORMAT MemoryImageSource::DetectFormat()
{
    return memory != nullptr ? FreeImage_GetFileTypeFromMemory(memory, size) : FIF_UNKNOWN;
}

FIBITMAP* MemoryImageSource::Load(FREE_IMAGE_FORMAT format, int flags)
{
    if (memory == nullptr) return nullptr;
    const bool headerOnly = (flags & FIF_LOAD_NOPIXELS) != 0;
    if (!headerOnly && headerPixels > maxPixels) return nullptr;
    FreeImage_SeekMemory(memory, 0, SEEK_SET);
    FIBITMAP* image = FreeImage_LoadFromMemory(format, memory, flags);
    if (image != nullptr && headerOnly) {
        headerPixels = uint64_t{FreeImage_GetWidth(image)} * FreeImage_GetHeight(image);
    }
    return image;
}
