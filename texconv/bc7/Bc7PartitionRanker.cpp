#include "texconv/bc7/Bc7PartitionRanker.h"

#include <cmath>

#include "texconv/bc7/Bc7PrincipalAxis.h"

namespace texconv {
namespace bc7 {
namespace {

using Moments = PartitionRanker::Moments;

// Where the square of channel c lies among the ten products.
constexpr int kSquare[4] = {0, 4, 7, 9};

// The error expected of a subset whose indices have `levels` steps: the
// squared distance of its pixels from their best line (total variance less
// the largest eigenvalue of the scatter matrix), plus what evenly spread
// pixels lose by rounding to the steps along the line (the eigenvalue over
// (levels - 1)^2).
float LineError(const Moments& m, int levels)
{
    if (m.n <= 1.0f) return 0.0f;
    const float inverse = 1.0f / m.n;
    float cov[4][4];
    int k = 0;
    for (int a = 0; a < 4; ++a) {
        for (int b = a; b < 4; ++b, ++k) {
            cov[a][b] = cov[b][a] = m.product[k] - m.sum[a] * m.sum[b] * inverse;
        }
    }
    const float trace = cov[0][0] + cov[1][1] + cov[2][2] + cov[3][3];
    if (!(trace > 1e-6f)) return 0.0f;
    float v[4];
    if (!PrincipalAxis(cov, 3, v)) return trace;
    // Rayleigh quotient of the unit vector v.
    float eigen = 0.0f;
    for (int a = 0; a < 4; ++a) {
        eigen += v[a] * (cov[a][0] * v[0] + cov[a][1] * v[1] + cov[a][2] * v[2] + cov[a][3] * v[3]);
    }
    const float residual = trace - eigen;
    const float steps = float(levels - 1);
    return (residual > 0.0f ? residual : 0.0f) + eigen / (steps * steps);
}

// The `keep` lowest scores among candidates[0..count), best first (ties:
// the earlier candidate first), into best.
void SelectLowest(const float* scores, const uint8_t* candidates, int count, int keep, uint8_t* best)
{
    if (keep > count) keep = count;
    float kept[64];
    int size = 0;
    for (int j = 0; j < count; ++j) {
        const float score = scores[j];
        if (size == keep && !(score < kept[size - 1])) continue;
        int at = size < keep ? size++ : size - 1;
        for (; at > 0 && score < kept[at - 1]; --at) {
            kept[at] = kept[at - 1];
            best[at] = best[at - 1];
        }
        kept[at] = score;
        best[at] = candidates[j];
    }
}

// 1 / n for the pixel counts of a subset.
constexpr float kInverse[17] = {0.0f,        1.0f,        1.0f / 2,  1.0f / 3,  1.0f / 4,  1.0f / 5,
                                1.0f / 6,    1.0f / 7,    1.0f / 8,  1.0f / 9,  1.0f / 10, 1.0f / 11,
                                1.0f / 12,   1.0f / 13,   1.0f / 14, 1.0f / 15, 1.0f / 16};

// The number of bits set in each four-bit value.
constexpr int kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

}  // namespace

void PartitionRanker::Moments::Add(const Moments& other, float sign)
{
    n += sign * other.n;
    for (int c = 0; c < 4; ++c) sum[c] += sign * other.sum[c];
    for (int k = 0; k < 10; ++k) product[k] += sign * other.product[k];
}

PartitionRanker::PartitionRanker(const PartitionMasks& masks, const float* pixels, const float* weights)
    : masks_(masks), total_{}, totals_{}
{
    float scale[4];
    for (int c = 0; c < 4; ++c) scale[c] = weights[c] > 0.0f ? std::sqrt(weights[c]) : 0.0f;
    for (int i = 0; i < 16; ++i) {
        Moments& m = single_[i];
        float y[4];
        for (int c = 0; c < 4; ++c) y[c] = pixels[4 * i + c] * scale[c];
        m.n = 1.0f;
        int k = 0;
        for (int a = 0; a < 4; ++a) {
            m.sum[a] = y[a];
            for (int b = a; b < 4; ++b, ++k) m.product[k] = y[a] * y[b];
        }
        total_.Add(m, 1.0f);
        for (int c = 0; c < 4; ++c) {
            rows_[i][c] = m.sum[c];
            rows_[i][4 + c] = m.product[kSquare[c]];
        }
        for (int j = 0; j < 8; ++j) totals_[j] += rows_[i][j];
    }
}

void PartitionRanker::PartsOf(int subsets, int partition, Moments* parts) const
{
    parts[1] = Moments{};
    parts[2] = Moments{};
    for (int s = 1; s < subsets; ++s) {
        const unsigned mask = subsets == 2 ? masks_.two[partition] : masks_.three[partition][s - 1];
        for (unsigned m = mask; m != 0; m &= m - 1) parts[s].Add(single_[__builtin_ctz(m)], 1.0f);
    }
    parts[0] = total_;
    for (int s = 1; s < subsets; ++s) parts[0].Add(parts[s], -1.0f);
}

// The spread of every partition's subsets about their means, from the channel
// sums and squares of the subsets other than 0 (subset 0 is the rest). A
// subset's sums come from the sums of every subset of each four pixels, four
// tables of 16; with whole weights the values are whole numbers far below
// 2^24, so any order of adding gives the same sums.
void PartitionRanker::ScoreSpreads(int subsets)
{
    float quarters[4][16][8];
    for (int q = 0; q < 4; ++q) {
        for (int k = 0; k < 8; ++k) quarters[q][0][k] = 0.0f;
        for (int m = 1; m < 16; ++m) {
            const float* rest = quarters[q][m & (m - 1)];
            const float* row = rows_[4 * q + __builtin_ctz(unsigned(m))];
            for (int k = 0; k < 8; ++k) quarters[q][m][k] = rest[k] + row[k];
        }
    }
    float* scores = spreads_[subsets - 2];
    for (int p = 0; p < 64; ++p) {
        float sums[3][8];
        int n[3] = {16, 0, 0};
        for (int s = 1; s < 3; ++s) {
            const unsigned mask = s >= subsets ? 0u : subsets == 2 ? masks_.two[p] : masks_.three[p][s - 1];
            const float* a = quarters[0][mask & 15];
            const float* b = quarters[1][(mask >> 4) & 15];
            const float* c = quarters[2][(mask >> 8) & 15];
            const float* d = quarters[3][mask >> 12];
            for (int k = 0; k < 8; ++k) sums[s][k] = (a[k] + b[k]) + (c[k] + d[k]);
            n[s] = kBits[mask & 15] + kBits[(mask >> 4) & 15] + kBits[(mask >> 8) & 15] + kBits[mask >> 12];
            n[0] -= n[s];
        }
        for (int k = 0; k < 8; ++k) sums[0][k] = totals_[k] - sums[1][k] - sums[2][k];
        float score = 0.0f;
        for (int s = 0; s < subsets; ++s) {
            const float inverse = kInverse[n[s]];
            float terms[4];
            for (int c = 0; c < 4; ++c) terms[c] = sums[s][4 + c] - sums[s][c] * sums[s][c] * inverse;
            for (int c = 0; c < 4; ++c) score += terms[c];
        }
        scores[p] = score;
    }
    scored_[subsets - 2] = true;
}

int PartitionRanker::Rank(int subsets, int count, int keep, int levels, int spare, uint8_t* best)
{
    if (keep <= 0) return 0;
    if (keep > count) keep = count;
    if (!scored_[subsets - 2]) ScoreSpreads(subsets);
    uint8_t all[64];
    for (int p = 0; p < count; ++p) all[p] = uint8_t(p);
    int shortlist = keep * 2 + spare < count ? keep * 2 + spare : count;
    if (shortlist < keep) shortlist = keep;
    uint8_t promising[64];
    SelectLowest(spreads_[subsets - 2], all, count, shortlist, promising);
    float scores[64];
    for (int j = 0; j < shortlist; ++j) {
        Moments parts[3];
        PartsOf(subsets, promising[j], parts);
        float score = 0.0f;
        for (int s = 0; s < subsets; ++s) score += LineError(parts[s], levels);
        scores[j] = score;
    }
    SelectLowest(scores, promising, shortlist, keep, best);
    return keep;
}

}  // namespace bc7
}  // namespace texconv
