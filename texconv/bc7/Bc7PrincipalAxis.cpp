#include "texconv/bc7/Bc7PrincipalAxis.h"

#include <cmath>

namespace texconv {
namespace bc7 {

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
        const float inverse = 1.0f / std::sqrt(length);
        for (int a = 0; a < 4; ++a) v[a] = next[a] * inverse;
    }
    return true;
}

}  // namespace bc7
}  // namespace texconv
