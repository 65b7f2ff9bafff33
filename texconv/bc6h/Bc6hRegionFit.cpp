#include "texconv/bc6h/Bc6hRegionFit.h"

#include <cmath>

#include "texconv/buffers/HalfFloat.h"
#include "texconv/bc6h/Bc6hValues.h"

namespace texconv {
namespace bc6h {
namespace {

constexpr float kLargestHalf = 65504.0f;

struct Moments {
    float count = 0;
    float mean[3] = {0, 0, 0};
    float covariance[6] = {0, 0, 0, 0, 0, 0};  // xx, xy, xz, yy, yz, zz
};

Moments Measure(const BlockTarget& target, uint32_t mask)
{
    Moments m;
    for (int p = 0; p < 16; ++p) {
        if ((mask >> p) & 1u) {
            m.count += 1;
            for (int c = 0; c < 3; ++c) m.mean[c] += target.range[p][c];
        }
    }
    if (m.count == 0) return m;
    for (int c = 0; c < 3; ++c) m.mean[c] /= m.count;
    for (int p = 0; p < 16; ++p) {
        if (((mask >> p) & 1u) == 0) continue;
        const float d0 = target.range[p][0] - m.mean[0];
        const float d1 = target.range[p][1] - m.mean[1];
        const float d2 = target.range[p][2] - m.mean[2];
        m.covariance[0] += d0 * d0;
        m.covariance[1] += d0 * d1;
        m.covariance[2] += d0 * d2;
        m.covariance[3] += d1 * d1;
        m.covariance[4] += d1 * d2;
        m.covariance[5] += d2 * d2;
    }
    return m;
}

// The principal axis by `iterations` steps of power iteration, started from
// the channel of the largest spread; zero for pixels that are all equal.
void PrincipalAxis(const Moments& m, int iterations, float* axis)
{
    const float* k = m.covariance;
    float v[3] = {k[0], k[3], k[5]};
    int largest = v[1] > v[0] ? 1 : 0;
    if (v[2] > v[largest]) largest = 2;
    axis[0] = axis[1] = axis[2] = 0;
    if (v[largest] <= 0) return;
    v[0] = v[1] = v[2] = 0;
    v[largest] = 1;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        const float x = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
        const float y = k[1] * v[0] + k[3] * v[1] + k[4] * v[2];
        const float z = k[2] * v[0] + k[4] * v[1] + k[5] * v[2];
        const float length = std::sqrt(x * x + y * y + z * z);
        if (!(length > 0)) break;
        v[0] = x / length;
        v[1] = y / length;
        v[2] = z / length;
    }
    axis[0] = v[0];
    axis[1] = v[1];
    axis[2] = v[2];
}

}  // namespace

void PrepareTarget(const float* pixels, bool isSigned, BlockTarget* target)
{
    target->isSigned = isSigned;
    const float scale = isSigned ? 32.0f / 31.0f : 64.0f / 31.0f;
    for (int p = 0; p < 16; ++p) {
        for (int c = 0; c < 3; ++c) {
            float value = pixels[4 * p + c];
            if (std::isnan(value)) value = 0;
            if (!isSigned && value < 0) value = 0;
            if (value > kLargestHalf) value = kLargestHalf;
            if (value < -kLargestHalf) value = -kLargestHalf;
            const int32_t ordered = HalfToOrdered(FloatToHalf(value));
            target->ordered[p][c] = ordered;
            target->lanes[c][p] = static_cast<float>(ordered);
            target->range[p][c] = static_cast<float>(ordered) * scale;
        }
    }
}

RegionLine FitRegion(const BlockTarget& target, uint32_t mask)
{
    const Moments m = Measure(target, mask);
    float axis[3];
    PrincipalAxis(m, 6, axis);
    float low = 0, high = 0;
    bool first = true;
    for (int p = 0; p < 16; ++p) {
        if (((mask >> p) & 1u) == 0) continue;
        const float t = (target.range[p][0] - m.mean[0]) * axis[0] + (target.range[p][1] - m.mean[1]) * axis[1] +
                        (target.range[p][2] - m.mean[2]) * axis[2];
        if (first || t < low) low = t;
        if (first || t > high) high = t;
        first = false;
    }
    RegionLine line;
    for (int c = 0; c < 3; ++c) {
        line.a[c] = m.mean[c] + low * axis[c];
        line.b[c] = m.mean[c] + high * axis[c];
    }
    return line;
}

float RegionResidual(const BlockTarget& target, uint32_t mask)
{
    // An estimate for ranking partitions: a few steps find the axis well
    // enough to tell a good split from a poor one.
    const Moments m = Measure(target, mask);
    float axis[3];
    PrincipalAxis(m, 3, axis);
    const float* k = m.covariance;
    const float total = k[0] + k[3] + k[5];
    const float along = axis[0] * (k[0] * axis[0] + k[1] * axis[1] + k[2] * axis[2]) +
                        axis[1] * (k[1] * axis[0] + k[3] * axis[1] + k[4] * axis[2]) +
                        axis[2] * (k[2] * axis[0] + k[4] * axis[1] + k[5] * axis[2]);
    const float residual = total - along;
    return residual > 0 ? residual : 0;
}

bool RefitRegion(const BlockTarget& target, uint32_t mask, const int32_t* weights, RegionLine* line)
{
    // Minimises the sum over pixels of (value - ((64 - w) a + w b) / 64)^2.
    double aa = 0, ab = 0, bb = 0;
    double av[3] = {0, 0, 0}, bv[3] = {0, 0, 0};
    for (int p = 0; p < 16; ++p) {
        if (((mask >> p) & 1u) == 0) continue;
        const double w = weights[p] / 64.0;
        const double u = 1.0 - w;
        aa += u * u;
        ab += u * w;
        bb += w * w;
        for (int c = 0; c < 3; ++c) {
            av[c] += u * target.range[p][c];
            bv[c] += w * target.range[p][c];
        }
    }
    const double determinant = aa * bb - ab * ab;
    if (!(std::fabs(determinant) > 1e-9)) return false;
    for (int c = 0; c < 3; ++c) {
        line->a[c] = static_cast<float>((av[c] * bb - bv[c] * ab) / determinant);
        line->b[c] = static_cast<float>((bv[c] * aa - av[c] * ab) / determinant);
    }
    return true;
}

}  // namespace bc6h
}  // namespace texconv
