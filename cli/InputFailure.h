// A failure of one input (or of its output): the command reports it, naming
// the file, and goes on with the other inputs.
#pragma once

#include <stdexcept>

class InputFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
