#include "texconv/bc1to5/blockcomp/AlphaRampError.h"

#include <cmath>

namespace texconv {

float RampErrorScalar(const float* values, const float* weights, int n, int points, float lo,
                      float hi, float bound)
{
    const float step = static_cast<float>((static_cast<double>(hi) - lo) / (points - 1));
    const float half = step * 0.5f;
    const float inverse = 1.0f / step;

    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float v = values[i];
        const float d = v - lo;
        // The level stays in double precision; only the sum is rounded.
        double level;
        if (d <= 0.0f) {
            level = lo;
        } else if (v - hi >= 0.0f) {
            level = hi;
        } else {
            level = lo + step * std::floor((static_cast<double>(d) + half) * inverse);
        }
        const double diff = v - level;
        sum = static_cast<float>(sum + diff * weights[i] * diff);
        if (sum > bound) {
            return bound;
        }
    }
    return sum;
}

}  // namespace texconv
