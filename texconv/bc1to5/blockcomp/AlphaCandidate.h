// One interpolated alpha block as the fast and best alpha fits try it: the
// two stored endpoints (alpha0 > alpha1 selects the 8-value ramp), measured
// exactly as the decoder reconstructs them.
#pragma once

#include <cstdint>

namespace texconv {

struct AlphaCandidate {
    int32_t alpha0;
    int32_t alpha1;

    bool EightValue() const { return alpha0 > alpha1; }
};

// The candidate of two endpoints lo <= hi for the 8-value ramp (hi first)
// or the 6-value one (lo first).
inline AlphaCandidate OrderForRamp(int32_t lo, int32_t hi, bool eightValue)
{
    return eightValue ? AlphaCandidate{hi, lo} : AlphaCandidate{lo, hi};
}

// The 16 values of a block in 0..255 units (clamped), with their range.
struct AlphaBlockValues {
    alignas(16) float value[16];
    float low;
    float high;

    static AlphaBlockValues FromU8(const uint8_t* values);
    static AlphaBlockValues FromF32(const float* values);  // nominally 0..1
};

// The decoder's eight values.
void MakeAlphaPalette(AlphaCandidate candidate, float palette[8]);

// A candidate measured: the squared error of the values against their
// nearest entry, and each value's index (the lowest among equal entries).
// When both endpoints are equal the decoder gives every pixel alpha0, and
// every index is 0.
struct AlphaFit {
    float error;
    uint8_t index[16];
};

AlphaFit EvaluateAlphaCandidate(const AlphaBlockValues& values, AlphaCandidate candidate);

// The error alone.
float AlphaCandidateError(const AlphaBlockValues& values, AlphaCandidate candidate);

struct ScoredAlphaCandidate {
    AlphaCandidate candidate;
    AlphaFit fit;
};

inline ScoredAlphaCandidate ScoreAlphaCandidate(const AlphaBlockValues& values, AlphaCandidate candidate)
{
    return {candidate, EvaluateAlphaCandidate(values, candidate)};
}

// Writes the candidate and its indices as the 8 bytes of an interpolated
// alpha block.
void WriteAlphaBlock(AlphaCandidate candidate, const uint8_t* indices, uint8_t* block);

// The whole number in 0..255 nearest to a value.
int32_t NearestAlphaLevel(float value);

}  // namespace texconv
