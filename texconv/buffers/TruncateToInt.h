#pragma once

#include <cstdint>

namespace texconv {

// Converts v to an integer by truncation toward zero. NaN and values whose
// truncation lies outside the signed 64-bit range give 0. The caller's
// floating-point rounding mode is never changed.
int64_t TruncateToInt(double v);

}  // namespace texconv
