// The eight palette entries of an interpolated alpha block.
#pragma once

namespace texconv {

// Fills ramp[0] = alpha0, ramp[1] = alpha1 and ramp[2..points-1] with the
// points - 2 values evenly spaced between them, each rounded to the nearest
// integer (halves upward). alpha0 and alpha1 are whole numbers in 0..255.
void InterpolateAlphaRamp(int points, float alpha0, float alpha1, float* ramp);

// The palette of a block with the given endpoints, scaled to 0..1: the 8-value
// ramp (points 8), or the 6-value ramp followed by 0 and 1 (points 6).
void BuildAlphaPalette(int points, float alpha0, float alpha1, float* palette);

}  // namespace texconv
