/*
 * Fits two endpoint colours to the pixels by weighted least squares, with the share of the second
 * endpoint in each pixel held fixed. Palette indices become shares, the shares and pixels are
 * summed into the terms of a 2x2 system, and SolveEndpoints solves it per channel and rounds to
 * 5:6:5. The matrix is the same for all three channels, so one determinant serves them all.
 */
#include "texconv/bc1to5/blockcomp/ColourLeastSquares.h"

#include "texconv/bc1to5/blockcomp/FourLanes.h"

namespace texconv {
namespace {

// Share of colour1 in palette entry e.
constexpr float kFourColourShare[4] = {0.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f};
constexpr float kThreeColourShare[4] = {0.0f, 1.0f, 0.5f, 0.0f};

// A NaN fails the first comparison and becomes 0.
float Clamp255(float v) { return v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f; }

}  // namespace

bool RefitEndpoints(const ColourBlockPixels& pixels, ColourCandidate candidate, uint32_t indices,
                    ColourCandidate& refitted)
{
    const bool four = candidate.FourColour();
    const float* share = four ? kFourColourShare : kThreeColourShare;
    alignas(16) float t[16];
    for (int32_t i = 0; i < 16; ++i) t[i] = share[(indices >> (2 * i)) & 3];
    return FitEndpointsToShares(pixels, t, four, refitted);
}

bool FitEndpointsToShares(const ColourBlockPixels& pixels, const float* t, bool four,
                          ColourCandidate& refitted)
{
    Floats4 sums[9] = {};  // aa, ab, bb, then xa and xb per channel
    for (int32_t q = 0; q < 4; ++q) {
        const Floats4 w = Groups(pixels.weight)[q];
        const Floats4 b = Groups(t)[q];
        // The shares of a pixel add up to 1: t = 1/3 means two thirds of the first endpoint.
        const Floats4 a = Splat(1.0f) - b;
        const Floats4 wa = w * a;
        const Floats4 wb = w * b;
        sums[0] = sums[0] + wa * a;
        sums[1] = sums[1] + wa * b;
        sums[2] = sums[2] + wb * b;
        const Floats4 v[3] = {Groups(pixels.red)[q], Groups(pixels.green)[q], Groups(pixels.blue)[q]};
        for (int32_t c = 0; c < 3; ++c) {
            sums[3 + c] = sums[3 + c] + wa * v[c];
            sums[6 + c] = sums[6 + c] + wb * v[c];
        }
    }
    const float aa = SumLanes(sums[0]);
    const float ab = SumLanes(sums[1]);
    const float bb = SumLanes(sums[2]);
    const float xa[3] = {SumLanes(sums[3]), SumLanes(sums[4]), SumLanes(sums[5])};
    const float xb[3] = {SumLanes(sums[6]), SumLanes(sums[7]), SumLanes(sums[8])};
    return SolveEndpoints(aa, ab, bb, xa, xb, four, refitted);
}

bool SolveEndpoints(float aa, float ab, float bb, const float xa[3], const float xb[3], bool fourColour,
                    ColourCandidate& fitted)
{
    const float det = aa * bb - ab * ab;
    // The determinant vanishes when all weighted pixels have the same share, as one blend cannot
    // fix two endpoints: 16 pixels of weight 1 at t = 0.5 give aa = ab = bb = 4. The negated test
    // also rejects NaN, and fitted is left untouched.
    if (!(det > 1e-3f)) return false;
    const float inverse = 1.0f / det;
    float first[3];
    float second[3];
    for (int32_t c = 0; c < 3; ++c) {
        first[c] = Clamp255((bb * xa[c] - ab * xb[c]) * inverse);
        second[c] = Clamp255((aa * xb[c] - ab * xa[c]) * inverse);
    }
    fitted = OrderForPalette(Colour565::Nearest(first[0], first[1], first[2]),
                             Colour565::Nearest(second[0], second[1], second[2]), fourColour);
    return true;
}

}  // namespace texconv
