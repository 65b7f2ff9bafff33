// Fatal errors of the tool: a formatted message and an exit status.
//
// Fatal() throws instead of calling exit() so that the objects of the run
// unwind on the way out; in particular the output files under construction
// remove their temporary names. main() prints the message to standard error
// (as formatted, no newline added) and ends with the status.
#pragma once

#include <stdexcept>
#include <string>

class FatalError : public std::runtime_error {
public:
    FatalError(int status, const std::string& message) : std::runtime_error(message), status(status) {}

    int status;
};

[[noreturn]] void Fatal(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));
