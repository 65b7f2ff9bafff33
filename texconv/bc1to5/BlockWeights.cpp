#include "texconv/bc1to5/BlockWeights.h"

namespace texconv {
namespace {

void Normalise(float values[3])
{
    const double sum = double{values[0]} + values[1] + values[2];
    if (sum == 0.0) return;
    for (int c = 0; c < 3; ++c) {
        values[c] = static_cast<float>(values[c] / sum);
    }
}

}  // namespace

void MeanColourU8(const uint8_t* pixels, float mean[3])
{
    uint32_t red = 0, green = 0, blue = 0;
    for (int i = 0; i < 16; ++i) {
        blue += pixels[4 * i + 0];
        green += pixels[4 * i + 1];
        red += pixels[4 * i + 2];
    }
    mean[0] = static_cast<float>(red * 0.0625);
    mean[1] = static_cast<float>(green * 0.0625);
    mean[2] = static_cast<float>(blue * 0.0625);
}

void MeanColourF32(const float* pixels, float mean[3])
{
    double sums[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) {
            sums[c] += pixels[4 * i + c];
        }
    }
    for (int c = 0; c < 3; ++c) {
        mean[c] = static_cast<float>(sums[c] * 0.0625);
    }
}

void ComputeBlockWeights(const float channelWeights[3], bool adaptive, const float mean[3],
                         float weights[3])
{
    for (int c = 0; c < 3; ++c) {
        weights[c] = channelWeights[c];
    }
    if (!adaptive) return;

    Normalise(weights);
    float largest = mean[0];
    if (mean[1] > largest) largest = mean[1];
    if (mean[2] > largest) largest = mean[2];
    for (int c = 0; c < 3; ++c) {
        const double f = largest > 0.0f ? double{mean[c]} / largest : 1.0;
        weights[c] = static_cast<float>(weights[c] * (1.0 + 3.0 * f) / 4.0);
    }
    Normalise(weights);
}

}  // namespace texconv
