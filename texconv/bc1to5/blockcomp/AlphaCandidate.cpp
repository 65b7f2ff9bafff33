#include "texconv/bc1to5/blockcomp/AlphaCandidate.h"

#include <cmath>

#include "texconv/bc1to5/blockcomp/FourLanes.h"

namespace texconv {
namespace {

float ClampUnits(float v) { return v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f; }

void FindRange(AlphaBlockValues& v)
{
    v.low = 255.0f;
    v.high = 0.0f;
    for (float x : v.value) {
        v.low = x < v.low ? x : v.low;
        v.high = x > v.high ? x : v.high;
    }
}

}  // namespace

AlphaBlockValues AlphaBlockValues::FromU8(const uint8_t* values)
{
    AlphaBlockValues v;
    for (int32_t i = 0; i < 16; ++i) v.value[i] = float(values[i]);
    FindRange(v);
    return v;
}

AlphaBlockValues AlphaBlockValues::FromF32(const float* values)
{
    AlphaBlockValues v;
    for (int32_t i = 0; i < 16; ++i) v.value[i] = ClampUnits(values[i] * 255.0f);
    FindRange(v);
    return v;
}

int32_t NearestAlphaLevel(float value)
{
    return int32_t(std::floor(ClampUnits(value) + 0.5f));
}

void MakeAlphaPalette(AlphaCandidate c, float palette[8])
{
    const int32_t a0 = c.alpha0;
    const int32_t a1 = c.alpha1;
    palette[0] = float(a0);
    palette[1] = float(a1);
    if (a0 > a1) {
        for (int32_t i = 1; i < 7; ++i) palette[i + 1] = float(((7 - i) * a0 + i * a1 + 3) / 7);
    } else {
        for (int32_t i = 1; i < 5; ++i) palette[i + 1] = float(((5 - i) * a0 + i * a1 + 2) / 5);
        palette[6] = 0.0f;
        palette[7] = 255.0f;
    }
}

namespace {

// Nearest entry of every value, four values per vector; with whole-number
// values every difference and square here is exact.
template <bool kWithIndices>
float Nearest(const AlphaBlockValues& values, AlphaCandidate candidate, uint8_t* indices)
{
    const Floats4* v = Groups(values.value);
    Floats4 nearest[4];
    Ints4 index[4];
    if (candidate.alpha0 == candidate.alpha1) {
        const Floats4 a = Splat(float(candidate.alpha0));
        for (int32_t q = 0; q < 4; ++q) {
            nearest[q] = (v[q] - a) * (v[q] - a);
            index[q] = SplatInt(0);
        }
    } else {
        float palette[8];
        MakeAlphaPalette(candidate, palette);
        for (int32_t q = 0; q < 4; ++q) {
            nearest[q] = Splat(1.0e9f);
            index[q] = SplatInt(0);
        }
        for (int32_t e = 0; e < 8; ++e) {
            const Floats4 p = Splat(palette[e]);
            for (int32_t q = 0; q < 4; ++q) {
                const Floats4 d = (v[q] - p) * (v[q] - p);
                if (kWithIndices) {
                    const Ints4 closer = d < nearest[q];
                    index[q] = closer ? SplatInt(e) : index[q];
                }
                nearest[q] = Min(nearest[q], d);
            }
        }
    }
    if (kWithIndices) {
        for (int32_t i = 0; i < 16; ++i) indices[i] = uint8_t(index[i / 4][i % 4]);
    }
    const Floats4 sum = ((nearest[0] + nearest[1]) + nearest[2]) + nearest[3];
    return SumLanes(sum);
}

}  // namespace

AlphaFit EvaluateAlphaCandidate(const AlphaBlockValues& values, AlphaCandidate candidate)
{
    AlphaFit fit;
    fit.error = Nearest<true>(values, candidate, fit.index);
    return fit;
}

float AlphaCandidateError(const AlphaBlockValues& values, AlphaCandidate candidate)
{
    return Nearest<false>(values, candidate, nullptr);
}

void WriteAlphaBlock(AlphaCandidate candidate, const uint8_t* indices, uint8_t* block)
{
    uint64_t bits = uint64_t(candidate.alpha0 & 0xFF) | uint64_t(candidate.alpha1 & 0xFF) << 8;
    for (int32_t i = 0; i < 16; ++i) bits |= uint64_t(indices[i] & 7) << (16 + 3 * i);
    for (int32_t byte = 0; byte < 8; ++byte) block[byte] = uint8_t(bits >> (8 * byte));
}

}  // namespace texconv
