#include "LatLongCube.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "BitmapRows.h"
#include "CubeFaces.h"
#include "ImageDecoding.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Panorama {
    uint32_t width;
    uint32_t height;
    const float* pixels;  // red, green, blue, alpha, rows from the top

    const float* At(int64_t x, int64_t y) const
    {
        x %= int64_t{width};
        if (x < 0) x += width;
        y = std::clamp<int64_t>(y, 0, int64_t{height} - 1);
        return pixels + (size_t(y) * width + size_t(x)) * 4;
    }

    // Bilinear at a point in pixel units (pixel centres at +0.5).
    void Sample(double px, double py, double (&out)[4]) const
    {
        const double fx = px - 0.5, fy = py - 0.5;
        const double x0 = std::floor(fx), y0 = std::floor(fy);
        const double ax = fx - x0, ay = fy - y0;
        const float* p00 = At(int64_t(x0), int64_t(y0));
        const float* p10 = At(int64_t(x0) + 1, int64_t(y0));
        const float* p01 = At(int64_t(x0), int64_t(y0) + 1);
        const float* p11 = At(int64_t(x0) + 1, int64_t(y0) + 1);
        for (int c = 0; c < 4; ++c) {
            const double top = p00[c] + (p10[c] - p00[c]) * ax;
            const double bottom = p01[c] + (p11[c] - p01[c]) * ax;
            out[c] += top + (bottom - top) * ay;
        }
    }

    void SampleDirection(const std::array<double, 3>& d, double (&out)[4]) const
    {
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double longitude = std::atan2(d[0], d[2]);
        const double polar = std::acos(std::clamp(d[1] / length, -1.0, 1.0));
        Sample((0.5 + longitude / (2 * kPi)) * width, polar / kPi * height, out);
    }
};

uint32_t SamplesAcross(uint32_t panoramaWidth, uint32_t size)
{
    const uint64_t perTexel = (uint64_t{panoramaWidth} + 4ull * size - 1) / (4ull * size);
    return static_cast<uint32_t>(std::clamp<uint64_t>(perTexel, 1, 16));
}

void RenderFace(const Panorama& panorama, int face, uint32_t size, uint32_t n, float* out)
{
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (uint32_t j = 0; j < n; ++j) {
                for (uint32_t i = 0; i < n; ++i) {
                    const double u = 2.0 * (x + (i + 0.5) / n) / size - 1.0;
                    const double v = 2.0 * (y + (j + 0.5) / n) / size - 1.0;
                    panorama.SampleDirection(FaceDirection(face, u, v), sum);
                }
            }
            for (int c = 0; c < 4; ++c) out[(size_t{y} * size + x) * 4 + c] = static_cast<float>(sum[c] / (n * n));
        }
    }
}

}  // namespace

std::array<double, 3> FaceDirection(int face, double u, double v)
{
    switch (face) {
    case 0: return {1, -v, -u};
    case 1: return {-1, -v, u};
    case 2: return {u, 1, v};
    case 3: return {u, -1, -v};
    case 4: return {u, -v, 1};
    default: return {-u, -v, -1};
    }
}

std::vector<SourceImage> CubeFromLatLong(const SourceImage& source, uint32_t size)
{
    OwnedTexture floats = TopDownTexture(source.bitmap.get(), false);
    if (floats.desc.Format != FormatRGBAFloat) floats = ConvertPixels(floats.desc, FormatRGBAFloat);
    const Panorama panorama = {floats.desc.Width, floats.desc.Height, reinterpret_cast<const float*>(floats.data.get())};
    if (panorama.width == 0 || panorama.height == 0) throw InputFailure("the panorama is empty");
    const uint32_t n = SamplesAcross(panorama.width, size);
    std::vector<OwnedTexture> faces(kCubeFaces);
    for (OwnedTexture& face : faces) {
        face.desc = {sizeof(TextureDesc), size, size, 0, FormatRGBAFloat, 0, nullptr};
        face.desc.DataSize = GetTextureDataSize(&face.desc);
        if (face.desc.DataSize == 0) throw InputFailure("cube faces of " + std::to_string(size) + " are too large");
        face.data.reset(new uint8_t[face.desc.DataSize]);
        face.desc.Data = face.data.get();
    }
#pragma omp taskloop default(none) shared(faces, panorama, size, n)
    for (int face = 0; face < kCubeFaces; ++face)
        RenderFace(panorama, face, size, n, reinterpret_cast<float*>(faces[face].data.get()));
    std::vector<SourceImage> images;
    for (const OwnedTexture& face : faces) {
        SourceImage image;
        image.bitmap = BitmapFromTopDownRows(face.desc);
        image.hasAlpha = HasTransparentPixel(image.bitmap.get());
        images.push_back(std::move(image));
    }
    return images;
}
