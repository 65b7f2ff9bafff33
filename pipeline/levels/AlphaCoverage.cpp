#include "AlphaCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include "BitmapPixels.h"

double AlphaCoverage(FIBITMAP* bitmap, float reference)
{
    size_t passing = 0;
    size_t all = 0;
    ForEachRgba(bitmap, [&](Rgba& v) {
        ++all;
        if (v.value[3] >= reference) ++passing;
    });
    return all > 0 ? double(passing) / double(all) : 0.0;
}

void KeepAlphaCoverage(FIBITMAP* bitmap, float reference, double target)
{
    std::vector<float> alpha;
    ForEachRgba(bitmap, [&alpha](Rgba& v) { alpha.push_back(v.value[3]); });
    if (alpha.empty() || !(reference > 0.0f)) return;
    std::sort(alpha.begin(), alpha.end(), std::greater<float>());
    const double count = double(alpha.size());
    const double wanted = target * count;
    // Choosing alpha[k] as the value that just passes lets every pixel of at
    // least that alpha pass: the first k + 1 and their equals. Of the
    // distinct values, the one whose count comes nearest to the wanted one
    // (the smaller count among equally near ones).
    size_t bestEnd = 0;  // pixels passing; 0: none
    double bestDistance = wanted;
    for (size_t k = 0; k < alpha.size();) {
        size_t end = k + 1;
        while (end < alpha.size() && alpha[end] == alpha[k]) ++end;
        const double distance = std::abs(double(end) - wanted);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestEnd = end;
        }
        if (double(end) >= wanted) break;
        k = end;
    }
    float scale;
    if (bestEnd == 0) {
        // No pixel should pass: the largest alpha goes just below the reference.
        if (alpha.front() < reference) return;
        scale = reference / alpha.front() * 0.999f;
    } else {
        const float at = alpha[bestEnd - 1];
        if (!(at > 0.0f)) return;  // transparent pixels cannot be brought to pass
        // A little above the reference, so that rounding to 8 or 16 bits keeps it passing.
        scale = reference / at * 1.002f;
        // ...but not so far that the next lower value passes too.
        if (bestEnd < alpha.size() && alpha[bestEnd] * scale >= reference) scale = reference / at;
    }
    ForEachRgba(bitmap, [scale](Rgba& v) { v.value[3] = std::min(1.0f, v.value[3] * scale); });
}
