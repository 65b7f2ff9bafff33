#include "PngFile.h"

#include <FreeImage.h>

#include <memory>
#include <stdexcept>

#include "FreeImageHandle.h"
#include "OutputWriting.h"

namespace {

std::runtime_error WriteError(const std::string& path, const std::string& reason)
{
    return std::runtime_error("cannot write " + path + ": " + reason);
}

// The PNG bytes of the picture, in memory owned by FreeImage.
FreeImageMemory EncodePng(const RgbaImage& image, const std::string& path)
{
    FreeImageHandle bitmap(FreeImage_Allocate(static_cast<int>(image.width), static_cast<int>(image.height), 24));
    if (!bitmap) throw WriteError(path, "out of memory");
    for (uint32_t y = 0; y < image.height; ++y) {
        // FreeImage keeps the bottom row first.
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(image.height - 1 - y));
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* pixel = image.At(x, y);
            row[x * 3 + FI_RGBA_RED] = pixel[0];
            row[x * 3 + FI_RGBA_GREEN] = pixel[1];
            row[x * 3 + FI_RGBA_BLUE] = pixel[2];
        }
    }
    FreeImageMemory memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(FIF_PNG, bitmap.get(), memory.get(), PNG_DEFAULT)) {
        throw WriteError(path, "PNG encoding failed");
    }
    return memory;
}

}  // namespace

void SavePng(const RgbaImage& image, const std::string& path)
{
    const auto memory = EncodePng(image, path);
    BYTE* bytes = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &bytes, &size);
    WriteOutputFile(path, [&](OutputFile& file) { file.WriteBytes(bytes, size); });
}
