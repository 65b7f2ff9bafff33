// Owning handle for a FreeImage bitmap.
#pragma once

#include <FreeImage.h>

#include <memory>

struct FreeImageUnloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

using FreeImageHandle = std::unique_ptr<FIBITMAP, FreeImageUnloader>;
