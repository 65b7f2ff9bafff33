#include "texconv/bc7/Bc7PrincipalAxis.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace texconv {
namespace bc7 {
namespace {

// A power of two near 1 / sqrt(length) (length a positive normal float):
// scaling by it is exact and keeps the vector's size near 1.
float PowerOfTwoNear(float length)
{
    uint32_t bits;
    std::memcpy(&bits, &length, sizeof bits);
    const int exponent = int((bits >> 23) & 0xff) - 127;
    const uint32_t scaleBits = uint32_t(127 - (exponent >> 1)) << 23;
    float scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    return scale;
}

}  // namespace

bool PrincipalAxis(const float (&scatter)[4][4], int rounds, float* v)
{
    int widest = 0;
    for (int c = 1; c < 4; ++c) {
        if (scatter[c][c] > scatter[widest][widest]) widest = c;
    }
    for (int c = 0; c < 4; ++c) v[c] = scatter[c][widest];
    for (int round = 0; round < rounds; ++round) {
        float next[4];
        float length = 0.0f;
        for (int a = 0; a < 4; ++a) {
            next[a] = scatter[a][0] * v[0] + scatter[a][1] * v[1] + scatter[a][2] * v[2] + scatter[a][3] * v[3];
            length += next[a] * next[a];
        }
        if (!(length > 1e-20f)) return false;
        // Only the direction matters until the last round: exact scaling
        // keeps the values in range without a square root each round.
        const float scale = round + 1 < rounds ? PowerOfTwoNear(length) : 1.0f / std::sqrt(length);
        for (int a = 0; a < 4; ++a) v[a] = next[a] * scale;
    }
    return true;
}

}  // namespace bc7
}  // namespace texconv
