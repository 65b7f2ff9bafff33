#include "texconv/blockcomp/AlphaCandidate.h"

#include <cmath>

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

float AlphaCandidateError(const AlphaBlockValues& values, AlphaCandidate candidate)
{
    alignas(16) float nearest[16];
    if (candidate.alpha0 == candidate.alpha1) {
        const float a = float(candidate.alpha0);
        for (int32_t i = 0; i < 16; ++i) nearest[i] = (values.value[i] - a) * (values.value[i] - a);
    } else {
        float palette[8];
        MakeAlphaPalette(candidate, palette);
        for (int32_t i = 0; i < 16; ++i) nearest[i] = 1.0e9f;
        for (int32_t e = 0; e < 8; ++e) {
            const float p = palette[e];
            for (int32_t i = 0; i < 16; ++i) {
                const float d = (values.value[i] - p) * (values.value[i] - p);
                nearest[i] = d < nearest[i] ? d : nearest[i];
            }
        }
    }
    float partial[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < 16; ++i) partial[i & 3] += nearest[i];
    return (partial[0] + partial[2]) + (partial[1] + partial[3]);
}

void WriteAlphaBlock(const AlphaBlockValues& values, AlphaCandidate candidate, uint8_t* block)
{
    float palette[8];
    MakeAlphaPalette(candidate, palette);
    uint64_t bits = uint64_t(candidate.alpha0 & 0xFF) | uint64_t(candidate.alpha1 & 0xFF) << 8;
    if (candidate.alpha0 != candidate.alpha1) {
        for (int32_t i = 0; i < 16; ++i) {
            uint64_t index = 0;
            float best = 1.0e9f;
            for (int32_t e = 0; e < 8; ++e) {
                const float d = (values.value[i] - palette[e]) * (values.value[i] - palette[e]);
                if (d < best) {
                    best = d;
                    index = uint64_t(e);
                }
            }
            bits |= index << (16 + 3 * i);
        }
    }
    for (int32_t byte = 0; byte < 8; ++byte) block[byte] = uint8_t(bits >> (8 * byte));
}

}  // namespace texconv
