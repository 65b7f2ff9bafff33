/*
 * Bridges FreeImage's handle callbacks to a stdio stream: the handle is the FILE pointer itself,
 * and both member functions rewind it first, so a header-only load can be followed by a full one.
 */
#include "InputImage.h"

namespace {

unsigned DLL_CALLCONV ReadFile(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<std::FILE*>(handle)));
}

// Zero items written, which FreeImage takes as a failed write.
unsigned DLL_CALLCONV RefuseWrite(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV SeekFile(fi_handle handle, long offset, int origin)
{
    return std::fseek(static_cast<std::FILE*>(handle), offset, origin);
}

long DLL_CALLCONV TellFile(fi_handle handle) { return std::ftell(static_cast<std::FILE*>(handle)); }

FreeImageIO FileIO() { return FreeImageIO{ReadFile, RefuseWrite, SeekFile, TellFile}; }

}  // namespace

FREE_IMAGE_FORMAT InputImage::DetectFormat()
{
    FreeImageIO io = FileIO();
    std::fseek(file, 0, SEEK_SET);
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromHandle(&io, file, 0);
    // The extension counts only when the contents match no format.
    return format != FIF_UNKNOWN ? format : FreeImage_GetFIFFromFilename(name);
}

FIBITMAP* InputImage::Load(FREE_IMAGE_FORMAT format, int flags)
{
    FreeImageIO io = FileIO();
    std::fseek(file, 0, SEEK_SET);
    return FreeImage_LoadFromHandle(format, &io, file, flags);
}
