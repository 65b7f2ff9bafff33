// The compressors' results depend on the rounding mode and the flush-to-zero
// settings of the thread that runs them. A worker takes on the calling
// thread's environment explicitly while it works for a call, whatever
// environment it started with, so every block is computed as the calling
// thread would compute it.
#pragma once

#include <cfenv>

namespace texconv {

class AdoptedFloatEnvironment {
public:
    explicit AdoptedFloatEnvironment(const std::fenv_t& caller)
    {
        std::fegetenv(&own);
        std::fesetenv(&caller);
    }
    ~AdoptedFloatEnvironment() { std::fesetenv(&own); }

    AdoptedFloatEnvironment(const AdoptedFloatEnvironment&) = delete;
    AdoptedFloatEnvironment& operator=(const AdoptedFloatEnvironment&) = delete;

private:
    std::fenv_t own;
};

}  // namespace texconv
