// Cube faces from a lat-long panorama: a panorama whose colour is the
// direction it looks in gives every texel the colour of its own direction,
// and fine detail is averaged over a texel, not picked by the nearest pixel.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cmath>

#include "BitmapRows.h"
#include "LatLongCube.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

SourceImage Panorama(uint32_t width, uint32_t height, float (*colour)(uint32_t x, uint32_t y, int channel))
{
    SourceImage image;
    image.bitmap.reset(FreeImage_AllocateT(FIT_RGBAF, int(width), int(height)));
    for (uint32_t y = 0; y < height; ++y) {
        // FreeImage keeps the bottom row first.
        FIRGBAF* row = reinterpret_cast<FIRGBAF*>(FreeImage_GetScanLine(image.bitmap.get(), int(height - 1 - y)));
        for (uint32_t x = 0; x < width; ++x)
            row[x] = {colour(x, y, 0), colour(x, y, 1), colour(x, y, 2), 1.0f};
    }
    return image;
}

constexpr uint32_t kWidth = 512, kHeight = 256;

// The direction of a panorama pixel's centre, as 0..1 per axis.
float DirectionColour(uint32_t x, uint32_t y, int channel)
{
    const double longitude = ((x + 0.5) / kWidth - 0.5) * 2 * kPi;
    const double polar = (y + 0.5) / kHeight * kPi;
    const double d[3] = {std::sin(polar) * std::sin(longitude), std::cos(polar), std::sin(polar) * std::cos(longitude)};
    return static_cast<float>((d[channel] + 1) / 2);
}

std::vector<float> FacePixels(const SourceImage& face)
{
    const OwnedTexture texture = TopDownTexture(face.bitmap.get(), false);
    const float* values = reinterpret_cast<const float*>(texture.data.get());
    return std::vector<float>(values, values + texture.desc.Width * texture.desc.Height * 4);
}

}  // namespace

TEST(LatLongCube, EveryTexelGetsTheColourOfItsDirection)
{
    const uint32_t size = 16;
    const std::vector<SourceImage> faces = CubeFromLatLong(Panorama(kWidth, kHeight, DirectionColour), size);
    ASSERT_EQ(faces.size(), 6u);
    double worst = 0;
    for (int face = 0; face < 6; ++face) {
        ASSERT_EQ(FreeImage_GetWidth(faces[face].bitmap.get()), size);
        const std::vector<float> pixels = FacePixels(faces[face]);
        for (uint32_t y = 0; y < size; ++y) {
            for (uint32_t x = 0; x < size; ++x) {
                std::array<double, 3> d = FaceDirection(face, 2.0 * (x + 0.5) / size - 1, 2.0 * (y + 0.5) / size - 1);
                const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                for (int c = 0; c < 3; ++c) {
                    const double expected = (d[c] / length + 1) / 2;
                    worst = std::max(worst, std::abs(pixels[(y * size + x) * 4 + c] - expected));
                }
            }
        }
    }
    // The mean over a texel's footprint differs from its centre's direction a little.
    EXPECT_LT(worst, 0.02);

    // The centre of each face looks along its axis.
    const std::array<double, 3> axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face) EXPECT_EQ(FaceDirection(face, 0, 0), axes[face]) << face;
}

TEST(LatLongCube, FineDetailIsAveragedNotPicked)
{
    // Columns alternately 0 and 1: at 8 panorama pixels per texel a texel is grey.
    const std::vector<SourceImage> faces =
        CubeFromLatLong(Panorama(kWidth, kHeight, [](uint32_t x, uint32_t, int) { return float(x % 2); }), 16);
    for (int face : {0, 1, 4, 5}) {
        const std::vector<float> pixels = FacePixels(faces[face]);
        for (uint32_t i = 0; i < 16 * 16; ++i) EXPECT_NEAR(pixels[i * 4], 0.5, 0.1) << "face " << face << " texel " << i;
    }
}
