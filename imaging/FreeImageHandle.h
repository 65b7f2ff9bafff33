// Owning handles for a FreeImage bitmap and a FreeImage memory stream.
#pragma once

#include <FreeImage.h>

#include <memory>

struct FreeImageUnloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

using FreeImageHandle = std::unique_ptr<FIBITMAP, FreeImageUnloader>;

struct FreeImageMemoryCloser {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

using FreeImageMemory = std::unique_ptr<FIMEMORY, FreeImageMemoryCloser>;
