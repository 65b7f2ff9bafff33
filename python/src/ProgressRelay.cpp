#include "ProgressRelay.h"

int32_t ProgressRelay::Report(float percent, uintptr_t relay, uintptr_t)
{
    auto* self = reinterpret_cast<ProgressRelay*>(relay);
    pybind11::gil_scoped_acquire gil;
    try {
        pybind11::object answer = self->callable_(percent);
        int cancel = PyObject_IsTrue(answer.ptr());
        if (cancel < 0)
            throw pybind11::error_already_set();
        return cancel;
    } catch (...) {
        // Nothing may unwind through the library.
        self->failure_ = std::current_exception();
        return 1;
    }
}

void ProgressRelay::RethrowFailure() const
{
    if (failure_)
        std::rethrow_exception(failure_);
}
