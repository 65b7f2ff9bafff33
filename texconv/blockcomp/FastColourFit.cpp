#include "texconv/blockcomp/FastColourFit.h"

#include <cmath>

#include "texconv/blockcomp/ColourLeastSquares.h"
#include "texconv/blockcomp/FourLanes.h"
#include "texconv/blockcomp/SingleColourFit.h"

namespace texconv {
namespace {

constexpr int32_t kPowerIterations = 4;
constexpr int32_t kRefits = 1;
// Blocks whose channels all span at most this also try their mean colour.
constexpr float kFlatRange = 12.0f;

struct BlockStatistics {
    float mean[3];
    float covariance[6];  // rr, rg, rb, gg, gb, bb
    float low[3];
    float high[3];
    float count;
};

float Largest(float a, float b, float c)
{
    const float ab = a > b ? a : b;
    return ab > c ? ab : c;
}

BlockStatistics Measure(const ColourBlockPixels& pixels)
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
            low[c] = Min(low[c], opaque ? v[c] : Splat(255.0f));
            high[c] = Max(high[c], opaque ? v[c] : Splat(0.0f));
        }
    }
    BlockStatistics s{};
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
    for (int32_t k = 0; k < 6; ++k) s.covariance[k] = SumLanes(products[k]);
    return s;
}

// The principal axis, from the covariance by power iteration started on the
// bounding box diagonal.
void PrincipalAxis(const BlockStatistics& s, float axis[3])
{
    const float* m = s.covariance;
    float v[3] = {s.high[0] - s.low[0], s.high[1] - s.low[1], s.high[2] - s.low[2]};
    // The diagonal misses an axis that falls in one channel as another rises.
    if (m[1] < 0.0f) v[0] = -v[0];
    if (m[4] < 0.0f) v[2] = -v[2];
    for (int32_t k = 0; k < kPowerIterations; ++k) {
        const float x = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
        const float y = m[1] * v[0] + m[3] * v[1] + m[4] * v[2];
        const float z = m[2] * v[0] + m[4] * v[1] + m[5] * v[2];
        const float largest = Largest(std::fabs(x), std::fabs(y), std::fabs(z));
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

}  // namespace

ScoredCandidate FastColourFit::Fit(const ColourBlockPixels& pixels, bool fourColour)
{
    if (pixels.transparentCount == 16) return ScoreCandidate(pixels, {0, 0});
    const BlockStatistics s = Measure(pixels);
    if (s.low[0] == s.high[0] && s.low[1] == s.high[1] && s.low[2] == s.high[2]) {
        return ScoreCandidate(pixels, SingleColourFit::Fit(int32_t(s.low[0]), int32_t(s.low[1]),
                                                           int32_t(s.low[2]), fourColour));
    }

    float axis[3];
    PrincipalAxis(s, axis);
    Floats4 projection[4];
    Floats4 low = Splat(3.0e38f);
    Floats4 high = Splat(-3.0e38f);
    for (int32_t q = 0; q < 4; ++q) {
        projection[q] = Groups(pixels.red)[q] * Splat(axis[0]) + Groups(pixels.green)[q] * Splat(axis[1]) +
                        Groups(pixels.blue)[q] * Splat(axis[2]);
        const Ints4 opaque = Groups(pixels.weight)[q] > Splat(0.0f);
        low = Min(low, opaque ? projection[q] : Splat(3.0e38f));
        high = Max(high, opaque ? projection[q] : Splat(-3.0e38f));
    }
    const float lowProjection = MinLane(low);
    const float highProjection = MaxLane(high);
    // First shares from the projections, as if the endpoints sat on the
    // extreme pixels: each pixel at its nearest palette position. The lowest
    // and highest opaque pixel take shares 0 and 1, so the fit is defined
    // unless every projection is the same.
    const float span = highProjection - lowProjection;
    const float steps = fourColour ? 3.0f : 2.0f;
    const float scale = span > 0.0f ? steps / span : 0.0f;
    alignas(16) float shares[16];
    for (int32_t q = 0; q < 4; ++q) {
        const Floats4 position = (projection[q] - Splat(lowProjection)) * Splat(scale) + Splat(0.5f);
        const Floats4 clamped = Min(Max(position, Splat(0.0f)), Splat(steps));
        const Floats4 whole = __builtin_convertvector(__builtin_convertvector(clamped, Ints4), Floats4);
        const Floats4 share = whole / Splat(steps);
        for (int32_t l = 0; l < 4; ++l) shares[4 * q + l] = share[l];
    }
    ScoredCandidate best{{0, 0}, {kNoCandidate, 0}};
    ColourCandidate fitted;
    if (FitEndpointsToShares(pixels, shares, fourColour, fitted)) best = ScoreCandidate(pixels, fitted);
    // Nearly flat blocks: the endpoints of their mean colour often reproduce
    // them better than any line through their few levels.
    const float range = Largest(s.high[0] - s.low[0], s.high[1] - s.low[1], s.high[2] - s.low[2]);
    if (range <= kFlatRange || best.fit.error == kNoCandidate) {
        const ScoredCandidate flat = ScoreCandidate(
            pixels, SingleColourFit::Fit(int32_t(s.mean[0] + 0.5f), int32_t(s.mean[1] + 0.5f),
                                         int32_t(s.mean[2] + 0.5f), fourColour));
        if (flat.fit.error < best.fit.error) best = flat;
    }
    ScoredCandidate current = best;
    for (int32_t k = 0; k < kRefits && best.fit.error > 0.0f; ++k) {
        ColourCandidate refitted;
        if (!RefitEndpoints(pixels, current.candidate, current.fit.indices, refitted)) break;
        current = ScoreCandidate(pixels, refitted);
        if (current.fit.error < best.fit.error) best = current;
    }
    return best;
}

}  // namespace texconv
