// The fitting loop shared by the scalar and SSE2 endpoint searches. Variant
// supplies the kernels in which the two differ:
//   void FitErrors(positions, scaledWeights, residuals, count, lows, highs, n, cutoff,
//                  errors): the fit errors of two endpoint pairs, as measuring them one
//                  after the other with the best so far as cutoff gives them
//   void PalettePositions(projections, count, low, high, step, n, positions)
//   RefinedEndpoints Refine(start, colours, n)
#pragma once

#include <cmath>
#include <cstdint>

#include "texconv/bc1to5/blockcomp/ColourAxis.h"
#include "texconv/bc1to5/blockcomp/ColourEndpointSearch.h"
#include "texconv/bc1to5/blockcomp/ColourEndpoints565.h"

namespace texconv {
namespace colourfit {

// Every accepted pass lowers the error by more than 0.001 and the error of a
// block within 0..255 stays far below 100, so normal blocks end long before
// this; it bounds the loop for float input far outside 0..1.
constexpr int32_t kMaxPasses = 1000;
constexpr int32_t kFitPaletteSize = 4;

inline void SetEndpoints(ColourEndpoints& endpoints, const float* first, const float* second)
{
    for (int32_t c = 0; c < 3; ++c) {
        endpoints.value[2 * c] = first[c];
        endpoints.value[2 * c + 1] = second[c];
    }
}

// Alternates a grid search for two endpoints along the axis with a new
// direction estimated from the resulting palette positions. Writes the
// endpoints of the last accepted fit and returns true, or returns false if
// no fit was accepted.
template <class Variant>
bool FitColourLine(const ColourAxis& estimate, const float* weights, int32_t count,
                   ColourEndpoints& endpoints)
{
    const int32_t n = kFitPaletteSize;
    float axis[3] = {estimate.axis[0], estimate.axis[1], estimate.axis[2]};
    float prevErr = 10000000.0f;
    bool accepted = false;
    float acceptedAxis[3] = {};
    float acceptedLow = 0.0f;
    float acceptedHigh = 0.0f;

    alignas(16) float projection[16];
    alignas(16) float position[16];
    alignas(16) float scaledWeight[16];
    alignas(16) float residual[16];

    for (int32_t pass = 0; pass < kMaxPasses; ++pass) {
        for (int32_t k = 0; k < 16; ++k) {
            projection[k] = position[k] = scaledWeight[k] = residual[k] = 0.0f;
        }

        float tmin = 1000.0f;
        float tmax = -1000.0f;
        for (int32_t k = 0; k < count; ++k) {
            const float* centred = estimate.centred[k];
            const float t = float(double(axis[0]) * centred[0] + double(axis[1]) * centred[1] +
                                  double(axis[2]) * centred[2]);
            projection[k] = t;
            double r = 0.0;
            for (int32_t c = 0; c < 3; ++c) {
                const double off = double(centred[c]) - double(t) * axis[c];
                r += off * off;
            }
            residual[k] = float(r);
            if (t <= tmin) {
                tmin = t;
            }
            if (t >= tmax) {
                tmax = t;
            }
        }

        // Widen the range by an eighth on each side.
        const float s = float((double(tmax) - tmin) * 0.125);
        const float base = float(double(tmin) - s);
        const float span = float((double(tmax) + s) - base);
        if (!(span > 0.0f)) {
            break;  // all projections coincide: no grid pair gives a usable error
        }
        const double inverseSpan = 1.0 / double(span);
        for (int32_t k = 0; k < count; ++k) {
            position[k] = float((double(projection[k]) - base) * inverseSpan);
            scaledWeight[k] = float(double(weights[k]) * span * span);
        }

        double lo0 = (double(tmin) - base) * inverseSpan - 0.05;
        if (!(lo0 > 0.0)) {
            lo0 = 0.0;
        }
        double hi0 = (double(tmax) - base) * inverseSpan + 0.05;
        if (!(hi0 < 1.0)) {
            hi0 = 1.0;
        }

        float best = 128000.0f;
        float bestLow = float(lo0);
        float bestHigh = float(hi0);
        bool found = false;
        float low = float(lo0);
        for (int32_t a = 0; a < 8; ++a) {
            float high = float(hi0);
            // Eight values of high, two at a time.
            for (int32_t b = 0; b < 8; b += 2) {
                const float lows[2] = {low, low};
                const float highs[2] = {high, float(double(high) - 0.025)};
                float errors[2];
                Variant::FitErrors(position, scaledWeight, residual, count, lows, highs, n, best,
                                   errors);
                for (int32_t m = 0; m < 2; ++m) {
                    if (errors[m] < best) {
                        best = errors[m];
                        bestLow = low;
                        bestHigh = highs[m];
                        found = true;
                    }
                }
                high = float(double(highs[1]) - 0.025);
            }
            low = float(double(low) + 0.025);
        }
        if (!found) {
            break;
        }

        const float lineLow = float(double(span) * bestLow + base);
        const float lineHigh = float(double(span) * bestHigh + base);
        // Written so that a NaN error also ends the loop.
        if (!(double(prevErr) > double(best) + 0.001)) {
            break;
        }
        prevErr = best;
        accepted = true;
        for (int32_t c = 0; c < 3; ++c) {
            acceptedAxis[c] = axis[c];
        }
        acceptedLow = lineLow;
        acceptedHigh = lineHigh;

        // New direction: regress the colours on their palette positions.
        const float step = float((double(lineHigh) - lineLow) / (n - 1));
        int32_t palettePosition[16];
        Variant::PalettePositions(projection, count, lineLow, lineHigh, step, n, palettePosition);
        double sumA = 0.0;
        double sumV[3] = {0.0, 0.0, 0.0};
        for (int32_t k = 0; k < count; ++k) {
            const float u =
                float((double(palettePosition[k]) - (n - 1) * 0.5) * (1.0 / double(n - 1)));
            const double wu = double(weights[k]) * u;
            sumA += wu * u;
            for (int32_t c = 0; c < 3; ++c) {
                sumV[c] += wu * estimate.centred[k][c];
            }
        }
        const float a = float(sumA);
        float direction[3];
        for (int32_t c = 0; c < 3; ++c) {
            direction[c] = float(double(float(sumV[c])) / a);
        }
        if (!NormaliseAxis(direction)) {
            break;
        }
        for (int32_t c = 0; c < 3; ++c) {
            axis[c] = direction[c];
        }
    }

    if (!accepted) {
        return false;
    }
    for (int32_t c = 0; c < 3; ++c) {
        const double m = estimate.mean[c];
        endpoints.value[2 * c] = float((double(acceptedAxis[c]) * acceptedLow + m) * 255.0);
        endpoints.value[2 * c + 1] = float((double(acceptedAxis[c]) * acceptedHigh + m) * 255.0);
    }
    return true;
}

template <class Variant>
ColourSearchResult SearchColourEndpointsWith(const DistinctColours& colours,
                                             bool allowThreeColour)
{
    const int32_t count = colours.count;
    const float inverse255 = 1.0f / 255.0f;  // the float nearest 1/255

    // One or two colours and degenerate blocks start from the first and last
    // entry of the table.
    ColourEndpoints start;
    SetEndpoints(start, colours.colour[0], colours.colour[count - 1]);
    if (count >= 3) {
        alignas(16) float normalised[16][4] = {};
        for (int32_t k = 0; k < count; ++k) {
            for (int32_t c = 0; c < 3; ++c) {
                normalised[k][c] = colours.colour[k][c] * inverse255;
            }
        }
        const ColourAxis estimate = EstimateColourAxis(normalised, colours.weight, count);
        if (!estimate.degenerate) {
            FitColourLine<Variant>(estimate, colours.weight, count, start);
        }
    }

    const ColourEndpoints grid = QuantiseEndpoints565(start, 0, 255);
    const RefinedEndpoints four = Variant::Refine(grid, colours, 4);
    if (allowThreeColour) {
        const RefinedEndpoints three = Variant::Refine(grid, colours, 3);
        if (three.error < four.error) {
            return {three.endpoints, 3};
        }
    }
    return {four.endpoints, 4};
}

}  // namespace colourfit
}  // namespace texconv
