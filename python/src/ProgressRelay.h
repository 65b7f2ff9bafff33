// Hands the library's progress reports to a Python callable. The library
// calls back on the thread that called ConvertTexture, with the GIL released;
// the relay takes the GIL for the call. A true result cancels; an exception
// raised by the callable also cancels and is kept, to be raised again once
// the library has returned.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <exception>

class ProgressRelay {
public:
    explicit ProgressRelay(pybind11::object callable) : callable_(std::move(callable)) {}

    static int32_t Report(float percent, uintptr_t relay, uintptr_t unused);

    // Raises what the callable raised, if it raised anything (GIL held).
    void RethrowFailure() const;

private:
    pybind11::object callable_;
    std::exception_ptr failure_;
};
