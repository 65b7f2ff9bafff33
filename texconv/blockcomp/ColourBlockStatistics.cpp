/*
 * Gathers weighted count, mean, range and covariance of a block's colours, four pixels at a time,
 * and estimates their principal axis. Measure needs two passes over the pixels, because the
 * covariance terms use the finished means. PrincipalAxis then works from the stored covariance and
 * range alone.
 */
#include "texconv/blockcomp/ColourBlockStatistics.h"

#include <cmath>

#include "texconv/blockcomp/FourLanes.h"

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
    Floats4 count = Splat(0.0f);
    Floats4 sum[3] = {Splat(0.0f), Splat(0.0f), Splat(0.0f)};
    Floats4 low[3] = {Splat(255.0f), Splat(255.0f), Splat(255.0f)};
    Floats4 high[3] = {Splat(0.0f), Splat(0.0f), Splat(0.0f)};
    for (int32_t q = 0; q < 4; ++q) {
        const Floats4 w = weight[q];
        const Ints4 opaque = w > Splat(0.0f);
        const Floats4 v[3] = {red[q], green[q], blue[q]};
        count = count + w;
        for (int32_t c = 0; c < 3; ++c) {
            sum[c] = sum[c] + w * v[c];
            // Pixels of weight 0 are swapped for the neutral starting value so they cannot widen
            // the range; the sums need no mask, as the weight already cancels them.
            low[c] = Min(low[c], opaque ? v[c] : Splat(255.0f));
            high[c] = Max(high[c], opaque ? v[c] : Splat(0.0f));
        }
    }
    ColourBlockStatistics s{};
    s.count = SumLanes(count);
    for (int32_t c = 0; c < 3; ++c) {
        s.mean[c] = SumLanes(sum[c]) / s.count;
        s.low[c] = MinLane(low[c]);
        s.high[c] = MaxLane(high[c]);
    }
    Floats4 products[6] = {};
    for (int32_t q = 0; q < 4; ++q) {
        const Floats4 w = weight[q];
        const Floats4 r = red[q] - Splat(s.mean[0]);
        const Floats4 g = green[q] - Splat(s.mean[1]);
        const Floats4 b = blue[q] - Splat(s.mean[2]);
        products[0] = products[0] + w * r * r;
        products[1] = products[1] + w * r * g;
        products[2] = products[2] + w * r * b;
        products[3] = products[3] + w * g * g;
        products[4] = products[4] + w * g * b;
        products[5] = products[5] + w * b * b;
    }
    // Upper triangle in the order rr, rg, rb, gg, gb, bb. The sums are not divided by the count,
    // which changes only the matrix's scale and not its axis.
    for (int32_t k = 0; k < 6; ++k) s.covariance[k] = SumLanes(products[k]);
    return s;
}

void ColourBlockStatistics::PrincipalAxis(float axis[3]) const
{
    const float* m = covariance;
    // Starts from the diagonal of the colour range. If red rises from 0 to 200 while green falls
    // from 200 to 0, (200, 200, 0) becomes (-200, 200, 0) below.
    float v[3] = {high[0] - low[0], high[1] - low[1], high[2] - low[2]};
    // The diagonal misses an axis that falls in one channel as another rises.
    if (m[1] < 0.0f) v[0] = -v[0];
    if (m[4] < 0.0f) v[2] = -v[2];
    for (int32_t k = 0; k < kPowerIterations; ++k) {
        const float x = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
        const float y = m[1] * v[0] + m[3] * v[1] + m[4] * v[2];
        const float z = m[2] * v[0] + m[4] * v[1] + m[5] * v[2];
        const float largest = LargestOf(std::fabs(x), std::fabs(y), std::fabs(z));
        // A zero product keeps the last vector, so a block with no colour range yields a zero
        // axis.
        if (!(largest > 0.0f)) break;
        const float scale = 1.0f / largest;
        v[0] = x * scale;
        v[1] = y * scale;
        v[2] = z * scale;
    }
    axis[0] = v[0];
    axis[1] = v[1];
    axis[2] = v[2];
}

}  // namespace texconv
