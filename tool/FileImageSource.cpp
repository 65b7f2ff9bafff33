/*
 * Reads images by path through FreeImage; the file name settles the format only when the contents
 * do not.
 */
#include "FileImageSource.h"

FREE_IMAGE_FORMAT FileImageSource::DetectFormat()
{
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
    return format != FIF_UNKNOWN ? format : FreeImage_GetFIFFromFilename(path);
}

FIBITMAP* FileImageSource::Load(FREE_IMAGE_FORMAT format, int flags) { return FreeImage_Load(format, path, flags); }
