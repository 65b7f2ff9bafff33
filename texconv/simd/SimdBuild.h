// The SIMD routines (the *Sse2.cpp files) are compiled twice from the same
// source: once for the x86-64 baseline, and once more with AVX2 enabled
// (TEXCONV_SIMD_BUILD_AVX2, see CMakeLists.txt). The second build puts its
// definitions into namespace avx2, so both exist side by side under their own
// names; IsAvx2Available decides at run time which one runs. Both builds
// evaluate the same operations in the same order (no fused multiply-adds), so
// they produce the same bits.
#pragma once

#if defined(TEXCONV_SIMD_BUILD_AVX2)
#define TEXCONV_SIMD_BUILD_BEGIN namespace avx2 {
#define TEXCONV_SIMD_BUILD_END }
#else
#define TEXCONV_SIMD_BUILD_BEGIN
#define TEXCONV_SIMD_BUILD_END
#endif
