// Four float or int lanes in the compiler's vector extension (SSE2
// registers on x86-64), for the fast and best fits' loops over the 16
// pixels of a block, pixel 4q + lane in group q. The fits work on whole
// numbers wherever it matters, and every build evaluates the same lane
// operations in the same order, so any build gives the same bits.
#pragma once

#include <cstdint>

namespace texconv {

typedef float Floats4 __attribute__((vector_size(16)));
typedef int32_t Ints4 __attribute__((vector_size(16)));

inline Floats4 Splat(float v) { return Floats4{v, v, v, v}; }
inline Ints4 SplatInt(int32_t v) { return Ints4{v, v, v, v}; }

// The four groups of a 16-entry, 16-byte aligned array.
inline const Floats4* Groups(const float* sixteen)
{
    return reinterpret_cast<const Floats4*>(sixteen);
}

inline Floats4 Min(Floats4 a, Floats4 b) { return a < b ? a : b; }
inline Floats4 Max(Floats4 a, Floats4 b) { return a > b ? a : b; }

inline float MinLane(Floats4 v)
{
    const float a = v[0] < v[1] ? v[0] : v[1];
    const float b = v[2] < v[3] ? v[2] : v[3];
    return a < b ? a : b;
}
inline float MaxLane(Floats4 v)
{
    const float a = v[0] > v[1] ? v[0] : v[1];
    const float b = v[2] > v[3] ? v[2] : v[3];
    return a > b ? a : b;
}

// Lanes l0..l3 added as (l0 + l2) + (l1 + l3).
inline float SumLanes(Floats4 v) { return (v[0] + v[2]) + (v[1] + v[3]); }

}  // namespace texconv
