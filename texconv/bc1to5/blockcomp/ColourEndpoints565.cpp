/*
 * Snaps endpoint pairs to the 5:6:5 grid, measures how well their palette fits a set of weighted
 * colours, and searches neighbouring grid values for a better fit. The search takes the error of
 * the start from PaletteError as the bar to beat, then tries nine pairs for one channel while the
 * palettes of the other two stay fixed. The winner of a channel goes into r, expanded and palettes
 * before the next channel reads them, so later channels build on earlier gains. Endpoint e of
 * channel c sits at value[2 * c + e] throughout.
 */
#include "texconv/bc1to5/blockcomp/ColourEndpoints565.h"

#include <cmath>

namespace texconv {

namespace {

// Start of a running minimum: the float nearest 1e11.
constexpr float kNoDistance = 99999997952.0f;
// Start of the per-colour minimum in the refinement.
constexpr float kNoCandidateDistance = 10000000.0f;

double Square(double v) { return v * v; }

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
            // With limits 0 and 255, channel 0 and v = 100, biased is 100 + 4 - 3 = 101, which
            // floors to grid value 96. That expands to 99, nearer to 100 than the 107 of the next
            // grid value, 104.
            grid.value[2 * c + e] = float(std::floor(biased / step) * step);
        }
    }
    return grid;
}

float PaletteError(const DistinctColours& colours, const ChannelPalette palettes[3],
                   int32_t paletteSize, bool identical)
{
    const int32_t used = identical ? 1 : paletteSize;
    double entry[3][4];
    for (int32_t c = 0; c < kColourChannels; ++c) {
        for (int32_t j = 0; j < 4; ++j) {
            entry[c][j] = palettes[c].entry[j];
        }
    }
    double error = 0.0;
    for (int32_t k = 0; k < colours.count; ++k) {
        const double colour[3] = {colours.colour[k][0], colours.colour[k][1], colours.colour[k][2]};
        // For values in 0..255 a distance is at most 3 * 255 * 255 = 195075, so the first entry
        // always replaces this start.
        float nearest = kNoDistance;
        for (int32_t j = 0; j < used; ++j) {
            const double d = Square(entry[0][j] - colour[0]) + Square(entry[1][j] - colour[1]) +
                             Square(entry[2][j] - colour[2]);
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
        // The two channels held fixed: c = 2 gives 0 and 1, c = 1 gives 2 and 0, c = 0 gives 1 and
        // 2.
        const int32_t a = (c + 1) % 3;
        const int32_t b = (c + 2) % 3;

        // Distance contribution of the two fixed channels, in float arithmetic.
        float fixedDistance[4][16];
        // Only the first n rows are filled, which is enough because used never exceeds n. The
        // array limits colours.count to 16.
        for (int32_t j = 0; j < n; ++j) {
            for (int32_t k = 0; k < colours.count; ++k) {
                const float da = palettes[a].entry[j] - colours.colour[k][a];
                const float db = palettes[b].entry[j] - colours.colour[k][b];
                fixedDistance[j][k] = da * da + db * db;
            }
        }

        // Only channel c changes during the search: its candidates are expanded once.
        const EndpointCandidates first = MakeEndpointCandidates(r.value[2 * c], c);
        const EndpointCandidates second = MakeEndpointCandidates(r.value[2 * c + 1], c);
        const bool othersIdentical =
            ExpandedChannelIdentical(expanded, a) && ExpandedChannelIdentical(expanded, b);
        int32_t kept = -1;  // the candidate now in r, -1 for the start
        // Offsets run 0, -1, +1, so candidate 0 is the unmoved pair and candidate 5 (o0 = 1, o1 =
        // 2) moves the first endpoint down and the second up.
        for (int32_t candidate = 0; candidate < 9; ++candidate) {
            const int32_t o0 = candidate / 3;
            const int32_t o1 = candidate % 3;
            palettes[c] = BuildCandidatePalette(first, o0, second, o1, n);
            const int32_t used =
                othersIdentical && first.expanded[o0] == second.expanded[o1] ? 1 : n;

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
            // The strict test keeps the earlier candidate on a tie and rejects a NaN error. As
            // best carries over between channels, a later channel can only replace it with
            // something lower.
            if (error < best) {
                best = float(error);
                kept = candidate;
            }
        }

        if (kept >= 0) {
            AdoptCandidate(first, second, kept, c, r, expanded);
        }
        // palettes[c] still holds the last candidate tried, not the kept one. It must be rebuilt
        // even when nothing was adopted, because the next channel reads it as a fixed channel.
        palettes[c] =
            BuildChannelPalette(expanded.value[2 * c], expanded.value[2 * c + 1], n);
    }
    return {r, best};
}

}  // namespace texconv
