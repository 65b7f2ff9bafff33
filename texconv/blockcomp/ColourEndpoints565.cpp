#include "texconv/blockcomp/ColourEndpoints565.h"

#include <cmath>

namespace texconv {

namespace {

// Start of a running minimum: the float nearest 1e11.
constexpr float kNoDistance = 99999997952.0f;
// Start of the per-colour minimum in the refinement.
constexpr float kNoCandidateDistance = 10000000.0f;

double Square(double v) { return v * v; }

float ClampCandidate(float v)
{
    if (!(v > 0.0f)) {
        return 0.0f;
    }
    if (!(v < 255.0f)) {
        return 255.0f;
    }
    return v;
}

}  // namespace

ColourEndpoints QuantiseEndpoints565(const ColourEndpoints& endpoints, int32_t lower,
                                     int32_t upper)
{
    ColourEndpoints grid;
    for (int32_t c = 0; c < kColourChannels; ++c) {
        const double levels = GridLevels(c);
        const double step = GridStep(c);
        for (int32_t e = 0; e < 2; ++e) {
            const double v = std::floor(double(endpoints.value[2 * c + e]));
            double biased;
            if (!(v > lower)) {  // NaN lands here too
                biased = lower;
            } else {
                // Approximates rounding to the nearest expanded value.
                biased = v + std::floor(128.0 / levels) - std::floor(v / levels);
                if (!(biased < upper)) {  // also catches inf - inf
                    biased = upper;
                }
            }
            grid.value[2 * c + e] = float(std::floor(biased / step) * step);
        }
    }
    return grid;
}

ExpandedEndpoints ExpandEndpoints565(const ColourEndpoints& grid)
{
    ExpandedEndpoints expanded;
    for (int32_t c = 0; c < kColourChannels; ++c) {
        const double inverseLevels = 1.0 / GridLevels(c);
        for (int32_t e = 0; e < 2; ++e) {
            const double g = grid.value[2 * c + e];
            double x = g + std::floor(g * inverseLevels);
            if (!(x > 0.0)) {
                x = 0.0;
            } else if (!(x < 255.0)) {
                x = 255.0;
            }
            expanded.value[2 * c + e] = float(x);
        }
    }
    expanded.identical = expanded.value[0] == expanded.value[1] &&
                         expanded.value[2] == expanded.value[3] &&
                         expanded.value[4] == expanded.value[5];
    return expanded;
}

ChannelPalette BuildChannelPalette(float x0, float x1, int32_t paletteSize)
{
    ChannelPalette palette;
    for (float& entry : palette.entry) {
        entry = kUnusedPaletteEntry;
    }
    const int32_t n = paletteSize;
    palette.entry[0] = x0;
    palette.entry[n - 1] = x1;
    for (int32_t i = 1; i <= n - 2; ++i) {
        const double sum = double(n - 1 - i) * x0 + double(i) * x1 + double(n - 3);
        palette.entry[i] = float(std::floor(sum / double(n - 1)));
    }
    return palette;
}

void BuildChannelPalettes(const ExpandedEndpoints& expanded, int32_t paletteSize,
                          ChannelPalette palettes[3])
{
    for (int32_t c = 0; c < kColourChannels; ++c) {
        palettes[c] =
            BuildChannelPalette(expanded.value[2 * c], expanded.value[2 * c + 1], paletteSize);
    }
}

float PaletteError(const DistinctColours& colours, const ChannelPalette palettes[3],
                   int32_t paletteSize, bool identical)
{
    const int32_t used = identical ? 1 : paletteSize;
    double error = 0.0;
    for (int32_t k = 0; k < colours.count; ++k) {
        const float* colour = colours.colour[k];
        float nearest = kNoDistance;
        for (int32_t j = 0; j < used; ++j) {
            const double d = Square(double(palettes[0].entry[j]) - colour[0]) +
                             Square(double(palettes[1].entry[j]) - colour[1]) +
                             Square(double(palettes[2].entry[j]) - colour[2]);
            if (d < nearest) {
                nearest = float(d);
            }
        }
        error += double(colours.weight[k]) * nearest;
    }
    return float(error);
}

RefinedEndpoints RefineEndpoints565(const ColourEndpoints& start, const DistinctColours& colours,
                                    int32_t paletteSize)
{
    static constexpr int32_t kOffset[3] = {0, -1, +1};
    const int32_t n = paletteSize;

    ColourEndpoints r = start;
    ExpandedEndpoints expanded = ExpandEndpoints565(r);
    ChannelPalette palettes[3];
    BuildChannelPalettes(expanded, n, palettes);

    float best = PaletteError(colours, palettes, n, expanded.identical);
    if (best == 0.0f) {
        return {r, 0.0f};
    }

    for (int32_t c = 2; c >= 0; --c) {
        const int32_t a = (c + 1) % 3;
        const int32_t b = (c + 2) % 3;

        // Distance contribution of the two fixed channels, in float arithmetic.
        float fixedDistance[4][16];
        for (int32_t j = 0; j < n; ++j) {
            for (int32_t k = 0; k < colours.count; ++k) {
                const float da = palettes[a].entry[j] - colours.colour[k][a];
                const float db = palettes[b].entry[j] - colours.colour[k][b];
                fixedDistance[j][k] = da * da + db * db;
            }
        }

        const float step = float(GridStep(c));
        const float b0 = r.value[2 * c];
        const float b1 = r.value[2 * c + 1];
        float kept0 = b0;
        float kept1 = b1;
        for (int32_t candidate = 0; candidate < 9; ++candidate) {
            const float x0 = ClampCandidate(b0 + step * float(kOffset[candidate / 3]));
            const float x1 = ClampCandidate(b1 + step * float(kOffset[candidate % 3]));
            r.value[2 * c] = x0;
            r.value[2 * c + 1] = x1;
            expanded = ExpandEndpoints565(r);
            palettes[c] = BuildChannelPalette(expanded.value[2 * c], expanded.value[2 * c + 1], n);
            const int32_t used = expanded.identical ? 1 : n;

            double error = 0.0;
            for (int32_t k = 0; k < colours.count; ++k) {
                const float value = colours.colour[k][c];
                float nearest = kNoCandidateDistance;
                for (int32_t j = 0; j < used; ++j) {
                    const double d =
                        Square(double(palettes[c].entry[j]) - value) + fixedDistance[j][k];
                    if (d <= nearest) {
                        nearest = float(d);
                    }
                }
                error += double(colours.weight[k]) * nearest;
            }
            if (error < best) {
                best = float(error);
                kept0 = x0;
                kept1 = x1;
            }
        }

        r.value[2 * c] = kept0;
        r.value[2 * c + 1] = kept1;
        expanded = ExpandEndpoints565(r);
        BuildChannelPalettes(expanded, n, palettes);
    }
    return {r, best};
}

}  // namespace texconv
