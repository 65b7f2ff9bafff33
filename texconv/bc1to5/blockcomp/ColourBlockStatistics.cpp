#include "texconv/bc1to5/blockcomp/ColourBlockStatistics.h"

#include <cmath>

#include "texconv/bc1to5/blockcomp/FourLanes.h"

namespace texconv {
namespace {

constexpr int32_t kPowerIterations = 4;

}  // namespace


float LargestOf(float a, float b, float c)
{
    const float ab = a > b ? a : b;
    return ab > c ? ab : c;
}

ColourBlockStatistics ColourBlockStatistics::Measure(const ColourBlockPixels& pixels)
{
    const Floats4* red = Groups(pixels.red);
    const Floats4* green = Groups(pixels.green);
    const Floats4* blue = Groups(pixels.blue);
    const Floats4* weight = Groups(pixels.weight);
    // One pass: the sums of the values and of their products. With
    // whole-number pixels in 0..255 both are exact in float.
    Floats4 count = Splat(0.0f);
    Floats4 sum[3] = {Splat(0.0f), Splat(0.0f), Splat(0.0f)};
    Floats4 products[6] = {};
    Floats4 low[3] = {Splat(255.0f), Splat(255.0f), Splat(255.0f)};
    Floats4 high[3] = {Splat(0.0f), Splat(0.0f), Splat(0.0f)};
    for (int32_t q = 0; q < 4; ++q) {
        const Floats4 w = weight[q];
        const Ints4 opaque = w > Splat(0.0f);
        const Floats4 v[3] = {red[q], green[q], blue[q]};
        count = count + w;
        for (int32_t c = 0; c < 3; ++c) {
            sum[c] = sum[c] + w * v[c];
            low[c] = Min(low[c], opaque ? v[c] : Splat(255.0f));
            high[c] = Max(high[c], opaque ? v[c] : Splat(0.0f));
        }
        const Floats4 wr = w * v[0];
        const Floats4 wg = w * v[1];
        products[0] = products[0] + wr * v[0];
        products[1] = products[1] + wr * v[1];
        products[2] = products[2] + wr * v[2];
        products[3] = products[3] + wg * v[1];
        products[4] = products[4] + wg * v[2];
        products[5] = products[5] + w * v[2] * v[2];
    }
    ColourBlockStatistics s{};
    s.count = SumLanes(count);
    float total[3];
    for (int32_t c = 0; c < 3; ++c) {
        total[c] = SumLanes(sum[c]);
        s.mean[c] = total[c] / s.count;
        s.low[c] = MinLane(low[c]);
        s.high[c] = MaxLane(high[c]);
    }
    // Scatter about the mean: sum of x y minus (sum of x)(sum of y) / count.
    static constexpr int32_t kFirst[6] = {0, 0, 0, 1, 1, 2};
    static constexpr int32_t kSecond[6] = {0, 1, 2, 1, 2, 2};
    for (int32_t k = 0; k < 6; ++k) {
        s.covariance[k] = SumLanes(products[k]) - total[kFirst[k]] * s.mean[kSecond[k]];
    }
    return s;
}

void ColourBlockStatistics::PrincipalAxis(float axis[3]) const
{
    const float* m = covariance;
    float v[3] = {high[0] - low[0], high[1] - low[1], high[2] - low[2]};
    // The diagonal misses an axis that falls in one channel as another rises.
    if (m[1] < 0.0f) v[0] = -v[0];
    if (m[4] < 0.0f) v[2] = -v[2];
    // Left unscaled between the steps: the scatter of 16 pixels in 0..255
    // is below 4e6, so four steps stay far inside the float range; only the
    // direction is used.
    for (int32_t k = 0; k < kPowerIterations; ++k) {
        const float x = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
        const float y = m[1] * v[0] + m[3] * v[1] + m[4] * v[2];
        const float z = m[2] * v[0] + m[4] * v[1] + m[5] * v[2];
        v[0] = x;
        v[1] = y;
        v[2] = z;
    }
    const float largest = LargestOf(std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2]));
    const float scale = largest > 0.0f ? 1.0f / largest : 0.0f;
    for (int32_t c = 0; c < 3; ++c) axis[c] = v[c] * scale;
}

}  // namespace texconv
