// Which build of the colour and alpha compressors' routines runs: the scalar
// routines, the SIMD routines compiled for the x86-64 baseline (SSE2), or the
// same SIMD routines compiled for AVX2 (see SimdBuild.h). The two SIMD builds
// give the same bytes; the scalar routines differ from them in rare roundings.
#pragma once

namespace texconv {

enum class SimdPath { kScalar, kSse2, kAvx2 };

// The path of a codec's "UseSSE2" and "UseAVX2" settings: the AVX2 build is a
// build of the SSE2 routines, so it runs only when both are on.
inline SimdPath SelectSimdPath(bool useSSE2, bool useAVX2)
{
    if (!useSSE2) {
        return SimdPath::kScalar;
    }
    return useAVX2 ? SimdPath::kAvx2 : SimdPath::kSse2;
}

}  // namespace texconv
