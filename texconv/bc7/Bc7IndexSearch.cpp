#include "texconv/bc7/Bc7IndexSearch.h"

namespace texconv {
namespace bc7 {

float FindIndicesScalar(const SubsetPixels& pixels, const float* palette, int entries, const float* weights,
                        uint8_t* indices)
{
    float total = 0.0f;
    for (int j = 0; j < pixels.count; ++j) {
        float best = 0.0f;
        int bestIndex = 0;
        for (int k = 0; k < entries; ++k) {
            const float* entry = palette + 4 * k;
            float error = 0.0f;
            bool first = true;
            for (int c = 0; c < 4; ++c) {
                if (weights[c] == 0.0f) continue;
                const float d = pixels.channel[c][j] - entry[c];
                const float term = weights[c] * (d * d);
                error = first ? term : error + term;
                first = false;
            }
            if (k == 0 || error < best) {
                best = error;
                bestIndex = k;
            }
        }
        indices[j] = uint8_t(bestIndex);
        total += best;
    }
    return total;
}

}  // namespace bc7
}  // namespace texconv
