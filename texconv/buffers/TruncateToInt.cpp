#include "texconv/buffers/TruncateToInt.h"

namespace texconv {

int64_t TruncateToInt(double v)
{
    // Every double in [-2^63, 2^63) truncates to a representable value; the
    // negated comparison also rejects NaN.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) {
        return 0;
    }
    return static_cast<int64_t>(v);
}

}  // namespace texconv
