#include "texconv/bc1to5/blockcomp/ColourEndpointSearch.h"

#include <cmath>

#include "texconv/bc1to5/blockcomp/ColourLineFit.h"

namespace texconv {

namespace {

// Palette position (0..n-1) of each projection for the endpoints low, high.
void ScalarPalettePositions(const float* projections, int32_t count, float low, float high,
                            float step, int32_t paletteSize, int32_t* positions)
{
    const int32_t last = paletteSize - 1;
    for (int32_t k = 0; k < count; ++k) {
        const float d = float(double(projections[k]) - low);
        if (d <= 0.0f) {
            positions[k] = 0;
        } else if (double(projections[k]) - high >= 0.0) {
            positions[k] = last;
        } else {
            const double p = std::floor((double(d) + double(step) * 0.5) * (1.0 / double(step)));
            // The limits only matter for values that are not numbers.
            positions[k] = p >= 0.0 && p <= last ? int32_t(p) : (p > last ? last : 0);
        }
    }
}

struct ScalarVariant {
    // One after the other: the second pair's cutoff is the best after the first.
    static void FitErrors(const float* positions, const float* scaledWeights,
                          const float* residuals, int32_t count, const float* lows,
                          const float* highs, int32_t paletteSize, float cutoff, float* errors)
    {
        for (int m = 0; m < 2; ++m) {
            errors[m] = AxisFitError(positions, scaledWeights, residuals, count, lows[m],
                                     highs[m], paletteSize, cutoff);
            if (errors[m] < cutoff) {
                cutoff = errors[m];
            }
        }
    }
    static void PalettePositions(const float* projections, int32_t count, float low, float high,
                                 float step, int32_t paletteSize, int32_t* positions)
    {
        ScalarPalettePositions(projections, count, low, high, step, paletteSize, positions);
    }
    static RefinedEndpoints Refine(const ColourEndpoints& start, const DistinctColours& colours,
                                   int32_t paletteSize)
    {
        return RefineEndpoints565(start, colours, paletteSize);
    }
};

}  // namespace

float AxisFitError(const float* positions, const float* scaledWeights, const float* residuals,
                   int32_t count, float low, float high, int32_t paletteSize, float cutoff)
{
    const float step = float((double(high) - low) / (paletteSize - 1));
    const float half = float(double(step) * 0.5);
    const float inverseStep = float(1.0 / double(step));
    float sum = 0.0f;
    for (int32_t k = 0; k < count; ++k) {
        const float tau = positions[k];
        const float d = float(double(tau) - low);
        float q;
        if (d <= 0.0f) {
            q = low;
        } else if (double(tau) - high >= 0.0) {
            q = high;
        } else {
            q = float(std::floor((double(d) + half) * inverseStep) * step + low);
        }
        const double off = double(tau) - q;
        sum = float(double(sum) + (off * off * scaledWeights[k] + residuals[k]));
        if (cutoff < sum) {
            return cutoff;
        }
    }
    return sum;
}

ColourSearchResult SearchColourEndpoints(const DistinctColours& colours, bool allowThreeColour)
{
    return colourfit::SearchColourEndpointsWith<ScalarVariant>(colours, allowThreeColour);
}

}  // namespace texconv
