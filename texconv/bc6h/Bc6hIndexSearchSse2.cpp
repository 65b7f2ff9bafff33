#include "texconv/bc6h/Bc6hIndexSearch.h"
#include "texconv/simd/SimdBuild.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace texconv {
namespace bc6h {
TEXCONV_SIMD_BUILD_BEGIN

#if defined(__SSE2__)

// Four pixels at a time, each lane taking its region's entries and keeping
// its first smallest error and that entry's index as the entries are tried
// in order: the choices of ChooseIndicesScalar. An anchor's lane stops
// taking entries at half the palette.
void ChooseIndicesSse2(const PaletteLanes& palette, const BlockTarget& target, uint8_t* indices)
{
    const uint32_t half = palette.count / 2;
    for (uint32_t first = 0; first < 16; first += 4) {
        const __m128 wantR = _mm_load_ps(target.lanes[0] + first);
        const __m128 wantG = _mm_load_ps(target.lanes[1] + first);
        const __m128 wantB = _mm_load_ps(target.lanes[2] + first);
        alignas(16) int32_t secondLanes[4];
        alignas(16) int32_t anchorLanes[4];
        for (uint32_t l = 0; l < 4; ++l) {
            const uint32_t p = first + l;
            const uint32_t region = (palette.secondRegion >> p) & 1u;
            secondLanes[l] = region != 0 ? -1 : 0;
            anchorLanes[l] = p == palette.anchors[region] ? -1 : 0;
        }
        const __m128 second = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(secondLanes)));
        const __m128 isAnchor = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(anchorLanes)));
        __m128 best = _mm_set1_ps(3.0e38f);
        __m128i bestIndex = _mm_setzero_si128();
        for (uint32_t i = 0; i < palette.count; ++i) {
            const __m128 r = _mm_or_ps(_mm_and_ps(second, _mm_set1_ps(palette.channel[1][0][i])),
                                       _mm_andnot_ps(second, _mm_set1_ps(palette.channel[0][0][i])));
            const __m128 g = _mm_or_ps(_mm_and_ps(second, _mm_set1_ps(palette.channel[1][1][i])),
                                       _mm_andnot_ps(second, _mm_set1_ps(palette.channel[0][1][i])));
            const __m128 b = _mm_or_ps(_mm_and_ps(second, _mm_set1_ps(palette.channel[1][2][i])),
                                       _mm_andnot_ps(second, _mm_set1_ps(palette.channel[0][2][i])));
            const __m128 dr = _mm_sub_ps(r, wantR);
            const __m128 dg = _mm_sub_ps(g, wantG);
            const __m128 db = _mm_sub_ps(b, wantB);
            const __m128 error = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dr, dr), _mm_mul_ps(dg, dg)), _mm_mul_ps(db, db));
            __m128 lower = _mm_cmplt_ps(error, best);
            if (i >= half) lower = _mm_andnot_ps(isAnchor, lower);
            best = _mm_or_ps(_mm_and_ps(lower, error), _mm_andnot_ps(lower, best));
            const __m128i take = _mm_castps_si128(lower);
            bestIndex = _mm_or_si128(_mm_and_si128(take, _mm_set1_epi32(static_cast<int32_t>(i))),
                                     _mm_andnot_si128(take, bestIndex));
        }
        alignas(16) int32_t chosen[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(chosen), bestIndex);
        for (uint32_t l = 0; l < 4; ++l) indices[first + l] = static_cast<uint8_t>(chosen[l]);
    }
}

#else

void ChooseIndicesSse2(const PaletteLanes& palette, const BlockTarget& target, uint8_t* indices)
{
    ChooseIndicesScalar(palette, target, indices);
}

#endif

TEXCONV_SIMD_BUILD_END
}  // namespace bc6h
}  // namespace texconv
