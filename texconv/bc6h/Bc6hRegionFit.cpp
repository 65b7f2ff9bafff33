#include "texconv/bc6h/Bc6hRegionFit.h"

#include <cmath>

#include "texconv/buffers/HalfFloat.h"
#include "texconv/bc6h/Bc6hValues.h"
#include "texconv/bptc/BptcPartitions.h"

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

namespace {

// Sums of x, y, z and their products xx, xy, xz, yy, yz, zz over pixels.
using MomentSums = double[9];

// The residual of pixels with these sums: their spread less what the
// principal axis explains, that axis's share estimated by the Rayleigh
// quotient of K^2 e (K the scatter matrix, e the axis of its largest
// diagonal entry): close enough to tell a good split from a poor one, and
// without square roots or divisions per step.
float ResidualOfSums(const MomentSums& sums, int count)
{
    if (count == 0) return 0;
    const double n = count;
    const double k0 = sums[3] - sums[0] * sums[0] / n, k1 = sums[4] - sums[0] * sums[1] / n;
    const double k2 = sums[5] - sums[0] * sums[2] / n, k3 = sums[6] - sums[1] * sums[1] / n;
    const double k4 = sums[7] - sums[1] * sums[2] / n, k5 = sums[8] - sums[2] * sums[2] / n;
    const double total = k0 + k3 + k5;
    double v[3] = {0, 0, 0};
    v[k0 >= k3 && k0 >= k5 ? 0 : k3 >= k5 ? 1 : 2] = 1;
    for (int step = 0; step < 2; ++step) {
        const double x = k0 * v[0] + k1 * v[1] + k2 * v[2];
        const double y = k1 * v[0] + k3 * v[1] + k4 * v[2];
        const double z = k2 * v[0] + k4 * v[1] + k5 * v[2];
        v[0] = x, v[1] = y, v[2] = z;
    }
    const double length = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (!(length > 0)) return 0;
    const double kx = k0 * v[0] + k1 * v[1] + k2 * v[2];
    const double ky = k1 * v[0] + k3 * v[1] + k4 * v[2];
    const double kz = k2 * v[0] + k4 * v[1] + k5 * v[2];
    const double along = (v[0] * kx + v[1] * ky + v[2] * kz) / length;
    const double residual = total - along;
    return residual > 0 ? static_cast<float>(residual) : 0.0f;
}

}  // namespace

void PartitionResiduals(const BlockTarget& target, int count, float* residuals)
{
    double pixel[16][9];
    MomentSums total = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int p = 0; p < 16; ++p) {
        const double x = target.range[p][0], y = target.range[p][1], z = target.range[p][2];
        const double values[9] = {x, y, z, x * x, x * y, x * z, y * y, y * z, z * z};
        for (int k = 0; k < 9; ++k) {
            pixel[p][k] = values[k];
            total[k] += values[k];
        }
    }
    for (int partition = 0; partition < count; ++partition) {
        MomentSums second = {0, 0, 0, 0, 0, 0, 0, 0, 0};
        int inSecond = 0;
        for (int p = 0; p < 16; ++p) {
            if (bptc::kPartitions2[partition][p] == 0) continue;
            ++inSecond;
            for (int k = 0; k < 9; ++k) second[k] += pixel[p][k];
        }
        MomentSums first;
        for (int k = 0; k < 9; ++k) first[k] = total[k] - second[k];
        residuals[partition] = ResidualOfSums(first, 16 - inSecond) + ResidualOfSums(second, inSecond);
    }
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
