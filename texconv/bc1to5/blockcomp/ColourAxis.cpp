#include "texconv/bc1to5/blockcomp/ColourAxis.h"

#include <cmath>

namespace texconv {

namespace {

// Scatter below which a channel does not count: 16 * (2/255)^2.
const float kSignificantScatter = float(64.0 / 65025.0);
// Scatter below which in all channels the block has no direction: 3 * the above.
const float kDegenerateScatter = float(192.0 / 65025.0);

}  // namespace

bool NormaliseAxis(float v[3])
{
    const float length =
        float(std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]));
    if (!(length > 0.0f)) {
        return false;
    }
    for (int32_t c = 0; c < 3; ++c) {
        v[c] = float(double(v[c]) / length);
    }
    return true;
}

ColourAxis EstimateColourAxis(const float (*normalised)[4], const float* weights, int32_t count)
{
    ColourAxis result = {};

    float totalWeight = 0.0f;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t k = 0; k < count; ++k) {
        totalWeight = float(double(totalWeight) + weights[k]);
        for (int32_t c = 0; c < 3; ++c) {
            sum[c] = float(double(sum[c]) + double(weights[k]) * normalised[k][c]);
        }
    }
    const double inverseWeight = 1.0 / double(totalWeight);
    for (int32_t c = 0; c < 3; ++c) {
        result.mean[c] = float(double(sum[c]) * inverseWeight);
    }

    // Scatter S[c] and coupling X[c] of channels c and c + 1, not divided by
    // the weight; running sums kept in float.
    float scatter[3] = {0.0f, 0.0f, 0.0f};
    float coupling[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t k = 0; k < count; ++k) {
        float* centred = result.centred[k];
        for (int32_t c = 0; c < 3; ++c) {
            centred[c] = normalised[k][c] - result.mean[c];
        }
        const double w = weights[k];
        for (int32_t c = 0; c < 3; ++c) {
            const int32_t next = (c + 1) % 3;
            scatter[c] = float(double(scatter[c]) + w * centred[c] * centred[c]);
            coupling[c] = float(double(coupling[c]) + w * centred[c] * centred[next]);
        }
    }

    int32_t significant = 0;
    for (float& s : scatter) {
        if (s < kSignificantScatter) {
            s = 0.0f;
        } else {
            ++significant;
        }
    }
    int32_t i = 0;
    float largest = 0.0f;
    for (int32_t c = 0; c < 3; ++c) {
        if (scatter[c] > largest) {
            largest = scatter[c];
            i = c;
        }
    }
    result.degenerate = scatter[0] < kDegenerateScatter && scatter[1] < kDegenerateScatter &&
                        scatter[2] < kDegenerateScatter;
    if (result.degenerate) {
        return result;
    }

    float g[3] = {0.0f, 0.0f, 0.0f};
    if (significant == 1) {
        g[i] = 1.0f;
    } else if (significant == 2) {
        const int32_t next = (i + 1) % 3;
        const int32_t previous = (i + 2) % 3;
        g[i] = 1.0f;
        if (scatter[next] > 0.0f) {
            g[next] = float(double(coupling[i]) / scatter[i]);
        } else {
            g[previous] = float(double(coupling[previous]) / scatter[i]);
        }
    } else {
        float delta = 100000.0f;
        for (int32_t p = 0; p < 3; ++p) {
            const float d = float(double(scatter[p]) * scatter[(p + 1) % 3] -
                                  double(coupling[p]) * coupling[p]);
            if (delta < d) {
                delta = d;
                i = p;
            }
        }
        const int32_t j = (i + 1) % 3;
        const int32_t k = (i + 2) % 3;
        const float p = float(double(scatter[j]) * coupling[k] - double(coupling[i]) * coupling[j]);
        const float q = float(double(scatter[i]) * coupling[j] - double(coupling[i]) * coupling[k]);
        g[i] = 1.0f;
        g[j] = 1.0f;
        g[k] = float((double(p) + q) / delta);
    }

    if (NormaliseAxis(g)) {
        for (int32_t c = 0; c < 3; ++c) {
            result.axis[c] = g[c];
        }
    }
    return result;
}

}  // namespace texconv
