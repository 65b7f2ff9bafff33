// A failure of one input (or of its output): the command reports it, naming
// the file, and goes on with the other inputs.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class InputFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // details: what the image decoder said about the file, shown under the
    // failure line (see DecoderWarnings.h).
    InputFailure(const std::string& reason, std::vector<std::string> details)
        : std::runtime_error(reason), details(std::move(details))
    {
    }

    const std::vector<std::string>& Details() const { return details; }

private:
    std::vector<std::string> details;
};
