/*
 * Formats a printf-style message in two passes, one to measure and one to write, and throws it as
 * a FatalError.
 */
#include "Fatal.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void Fatal(int status, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::va_list copy;
    va_copy(copy, args);
    // Measuring uses up an argument list, hence the copy.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message;
    if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        message.assign(text.data(), static_cast<size_t>(length));
    }
    va_end(args);
    throw FatalError(status, message);
}
