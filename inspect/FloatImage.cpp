#include "FloatImage.h"

#include <cmath>

#include "HdrQuality.h"

RgbaImage ToneMappedImage(const FloatImage& image, double exposureStops)
{
    RgbaImage picture(image.width, image.height);
    const size_t count = size_t{image.width} * image.height;
    for (size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            picture.pixels[4 * i + c] = static_cast<uint8_t>(std::lround(ToneMapped(image.pixels[4 * i + c], exposureStops)));
        }
        const float alpha = image.pixels[4 * i + 3];
        const double clamped = alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0;
        picture.pixels[4 * i + 3] = static_cast<uint8_t>(std::lround(clamped * 255.0));
    }
    return picture;
}
