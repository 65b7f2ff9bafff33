#include "texconv/bc7/Bc7IndexSearch.h"
#include "texconv/blockcomp/SimdBuild.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace texconv {
TEXCONV_SIMD_BUILD_BEGIN
namespace bc7 {

#if defined(__SSE2__)

namespace {

// Pixels side by side: four in a 128-bit register, eight in the AVX2 build.
#if defined(__AVX2__)
struct Lanes {
    static constexpr int kWidth = 8;
    using Floats = __m256;
    static Floats Load(const float* p) { return _mm256_load_ps(p); }
    static Floats Set(float v) { return _mm256_set1_ps(v); }
    static Floats Sub(Floats a, Floats b) { return _mm256_sub_ps(a, b); }
    static Floats Add(Floats a, Floats b) { return _mm256_add_ps(a, b); }
    static Floats Mul(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
    static Floats Less(Floats a, Floats b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    static Floats Select(Floats mask, Floats yes, Floats no) { return _mm256_blendv_ps(no, yes, mask); }
    static void Store(float* p, Floats a) { _mm256_store_ps(p, a); }
};
#else
struct Lanes {
    static constexpr int kWidth = 4;
    using Floats = __m128;
    static Floats Load(const float* p) { return _mm_load_ps(p); }
    static Floats Set(float v) { return _mm_set1_ps(v); }
    static Floats Sub(Floats a, Floats b) { return _mm_sub_ps(a, b); }
    static Floats Add(Floats a, Floats b) { return _mm_add_ps(a, b); }
    static Floats Mul(Floats a, Floats b) { return _mm_mul_ps(a, b); }
    static Floats Less(Floats a, Floats b) { return _mm_cmplt_ps(a, b); }
    static Floats Select(Floats mask, Floats yes, Floats no)
    {
        return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
    }
    static void Store(float* p, Floats a) { _mm_store_ps(p, a); }
};
#endif

}  // namespace

float FindIndicesSse2(const texconv::bc7::SubsetPixels& pixels, const float* palette, int entries, const float* weights,
                      uint8_t* indices)
{
    using Floats = Lanes::Floats;
    const Floats w0 = Lanes::Set(weights[0]);
    const Floats w1 = Lanes::Set(weights[1]);
    const Floats w2 = Lanes::Set(weights[2]);
    const Floats w3 = Lanes::Set(weights[3]);
    alignas(32) float errors[16];
    alignas(32) float chosen[16];
    for (int j = 0; j < pixels.count; j += Lanes::kWidth) {
        const Floats p0 = Lanes::Load(pixels.channel[0] + j);
        const Floats p1 = Lanes::Load(pixels.channel[1] + j);
        const Floats p2 = Lanes::Load(pixels.channel[2] + j);
        const Floats p3 = Lanes::Load(pixels.channel[3] + j);
        Floats best = Lanes::Set(0.0f);
        Floats bestIndex = Lanes::Set(0.0f);
        for (int k = 0; k < entries; ++k) {
            const float* entry = palette + 4 * k;
            const Floats d0 = Lanes::Sub(p0, Lanes::Set(entry[0]));
            const Floats d1 = Lanes::Sub(p1, Lanes::Set(entry[1]));
            const Floats d2 = Lanes::Sub(p2, Lanes::Set(entry[2]));
            const Floats d3 = Lanes::Sub(p3, Lanes::Set(entry[3]));
            Floats error = Lanes::Mul(w0, Lanes::Mul(d0, d0));
            error = Lanes::Add(error, Lanes::Mul(w1, Lanes::Mul(d1, d1)));
            error = Lanes::Add(error, Lanes::Mul(w2, Lanes::Mul(d2, d2)));
            error = Lanes::Add(error, Lanes::Mul(w3, Lanes::Mul(d3, d3)));
            if (k == 0) {
                best = error;
                continue;
            }
            const Floats better = Lanes::Less(error, best);
            best = Lanes::Select(better, error, best);
            bestIndex = Lanes::Select(better, Lanes::Set(float(k)), bestIndex);
        }
        Lanes::Store(errors + j, best);
        Lanes::Store(chosen + j, bestIndex);
    }
    float total = 0.0f;
    for (int j = 0; j < pixels.count; ++j) {
        indices[j] = uint8_t(chosen[j]);
        total += errors[j];
    }
    return total;
}

#else

float FindIndicesSse2(const texconv::bc7::SubsetPixels& pixels, const float* palette, int entries, const float* weights,
                      uint8_t* indices)
{
    return texconv::bc7::FindIndicesScalar(pixels, palette, entries, weights, indices);
}

#endif

}  // namespace bc7
TEXCONV_SIMD_BUILD_END
}  // namespace texconv
