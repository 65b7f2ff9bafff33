#include "texconv/bc7/Bc7IndexSearch.h"
#include "texconv/simd/SimdBuild.h"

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

// The search over the channels that carry weight, `kActive` of them: the
// others would only add zeros.
template <int kActive>
float Search(const texconv::bc7::SubsetPixels& pixels, const float* palette, int entries, const int* active,
             const float* weights, uint8_t* indices)
{
    using Floats = Lanes::Floats;
    Floats w[kActive > 0 ? kActive : 1];
    for (int c = 0; c < kActive; ++c) w[c] = Lanes::Set(weights[active[c]]);
    alignas(32) float errors[16];
    alignas(32) float chosen[16];
    for (int j = 0; j < pixels.count; j += Lanes::kWidth) {
        Floats p[kActive > 0 ? kActive : 1];
        for (int c = 0; c < kActive; ++c) p[c] = Lanes::Load(pixels.channel[active[c]] + j);
        Floats best = Lanes::Set(0.0f);
        Floats bestIndex = Lanes::Set(0.0f);
        for (int k = 0; k < entries; ++k) {
            const float* entry = palette + 4 * k;
            Floats error = Lanes::Set(0.0f);
            for (int c = 0; c < kActive; ++c) {
                const Floats d = Lanes::Sub(p[c], Lanes::Set(entry[active[c]]));
                const Floats term = Lanes::Mul(w[c], Lanes::Mul(d, d));
                error = c == 0 ? term : Lanes::Add(error, term);
            }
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

}  // namespace

float FindIndicesSse2(const texconv::bc7::SubsetPixels& pixels, const float* palette, int entries, const float* weights,
                      uint8_t* indices)
{
    int active[4];
    int count = 0;
    for (int c = 0; c < 4; ++c) {
        if (weights[c] != 0.0f) active[count++] = c;
    }
    switch (count) {
    case 0: return Search<0>(pixels, palette, entries, active, weights, indices);
    case 1: return Search<1>(pixels, palette, entries, active, weights, indices);
    case 2: return Search<2>(pixels, palette, entries, active, weights, indices);
    case 3: return Search<3>(pixels, palette, entries, active, weights, indices);
    default: break;
    }
    return Search<4>(pixels, palette, entries, active, weights, indices);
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
