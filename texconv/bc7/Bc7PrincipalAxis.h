// The direction in which a set of pixels spreads most: the principal
// eigenvector of their 4x4 scatter matrix, by power iteration.
#pragma once

namespace texconv {
namespace bc7 {

// Starts from the column of the channel with the widest spread and runs
// `rounds` rounds; v is then a unit vector. False when the matrix has no
// spread along the way (v is then of no use).
bool PrincipalAxis(const float (&scatter)[4][4], int rounds, float* v);

}  // namespace bc7
}  // namespace texconv
