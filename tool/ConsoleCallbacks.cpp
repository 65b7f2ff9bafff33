/*
 * Prints library messages and compression progress to standard output, holding back messages that
 * belong to a rescale on another thread.
 */
#include "ConsoleCallbacks.h"

#include <cstdio>

#include "LevelRescaler.h"

void PrintFreeImageMessage(FREE_IMAGE_FORMAT format, const char* message)
{
    // A rescale on another thread: printed later, with its level.
    if (KeepRescaleMessage(format, message)) return;
    const char* formatName = FreeImage_GetFormatFromFIF(format);
    std::fputs("\n*** ", stdout);
    std::printf("%s Format\n", formatName != nullptr ? formatName : "Unknown");
    if (message != nullptr) std::fputs(message, stdout);
    std::fputs(" ***\n", stdout);
}

int32_t PrintProgress(float percent, uintptr_t user1, uintptr_t /*user2*/)
{
    const int level = *reinterpret_cast<const int*>(user1);
    std::fputs("\r", stdout);
    std::printf("%.1f%% of mipmap %d", static_cast<double>(percent), level);
    // No newline ends the line, so without the flush a line-buffered terminal would not show the
    // progress.
    std::fflush(stdout);
    return 0;
}
