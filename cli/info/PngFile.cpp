#include "PngFile.h"

#include <FreeImage.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "FreeImageHandle.h"

namespace {

struct MemoryCloser {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

std::runtime_error WriteError(const std::string& path, const std::string& reason)
{
    return std::runtime_error("cannot write " + path + ": " + reason);
}

// The PNG bytes of the picture, in memory owned by FreeImage.
std::unique_ptr<FIMEMORY, MemoryCloser> EncodePng(const RgbaImage& image, const std::string& path)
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
    std::unique_ptr<FIMEMORY, MemoryCloser> memory(FreeImage_OpenMemory());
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

    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) throw WriteError(path, std::strerror(errno));
    FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        const int error = errno;
        close(descriptor);
        std::remove(temporary.c_str());
        throw WriteError(path, std::strerror(error));
    }
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeError = errno;
    if (!written || !closed) {
        std::remove(temporary.c_str());
        throw WriteError(path, std::strerror(!written ? writeError : closeError));
    }
    // mkstemp makes the file private; a picture is for everyone to read.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(temporary.c_str(), 0666 & ~mask);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        throw WriteError(path, std::strerror(error));
    }
}
