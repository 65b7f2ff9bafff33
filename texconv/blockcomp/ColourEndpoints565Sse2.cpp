// SSE2 twin of RefineEndpoints565: the same steps and constants, with the
// four palette entries of a colour in one vector and the colours walked four
// at a time.
#include "texconv/blockcomp/ColourEndpoints565.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace texconv {

#ifdef __SSE2__

namespace {

float ClampCandidate(float v)
{
    if (!(v > 0.0f)) {
        return 0.0f;
    }
    if (!(v < 255.0f)) {
        return 255.0f;
    }
    return v;
}

__m128 Square(__m128 v) { return _mm_mul_ps(v, v); }

}  // namespace

RefinedEndpoints RefineEndpoints565SSE2(const ColourEndpoints& start,
                                        const DistinctColours& colours, int32_t paletteSize)
{
    static constexpr int32_t kOffset[3] = {0, -1, +1};
    const int32_t n = paletteSize;
    const int32_t count = colours.count;
    const int32_t groups = (count + 3) / 4;

    // Channel values per channel; the filler of the last group has value and
    // weight 0 and adds nothing.
    alignas(16) float channel[3][16] = {};
    alignas(16) float weight[16] = {};
    for (int32_t k = 0; k < count; ++k) {
        channel[0][k] = colours.colour[k][0];
        channel[1][k] = colours.colour[k][1];
        channel[2][k] = colours.colour[k][2];
        weight[k] = colours.weight[k];
    }

    ColourEndpoints r = start;
    ExpandedEndpoints expanded = ExpandEndpoints565(r);
    ChannelPalette palettes[3];
    BuildChannelPalettes(expanded, n, palettes);

    float best = PaletteError(colours, palettes, n, expanded.identical);
    if (best == 0.0f) {
        return {r, 0.0f};
    }

    for (int32_t c = 2; c >= 0; --c) {
        const int32_t a = (c + 1) % 3;
        const int32_t b = (c + 2) % 3;

        // fixedDistance[k] holds the two fixed channels' distance of colour k
        // to each of the four palette entries.
        alignas(16) float fixedDistance[16][4];
        {
            const __m128 paletteA = _mm_load_ps(palettes[a].entry);
            const __m128 paletteB = _mm_load_ps(palettes[b].entry);
            for (int32_t k = 0; k < groups * 4; ++k) {
                const __m128 da = _mm_sub_ps(paletteA, _mm_set1_ps(channel[a][k]));
                const __m128 db = _mm_sub_ps(paletteB, _mm_set1_ps(channel[b][k]));
                _mm_store_ps(fixedDistance[k], _mm_add_ps(Square(da), Square(db)));
            }
        }

        const float step = float(GridStep(c));
        const float b0 = r.value[2 * c];
        const float b1 = r.value[2 * c + 1];
        float kept0 = b0;
        float kept1 = b1;
        for (int32_t candidate = 0; candidate < 9; ++candidate) {
            const float x0 = ClampCandidate(b0 + step * float(kOffset[candidate / 3]));
            const float x1 = ClampCandidate(b1 + step * float(kOffset[candidate % 3]));
            r.value[2 * c] = x0;
            r.value[2 * c + 1] = x1;
            expanded = ExpandEndpoints565(r);
            palettes[c] = BuildChannelPalette(expanded.value[2 * c], expanded.value[2 * c + 1], n);

            // Entries beyond n (1000000) are never the smallest, and with
            // identical endpoints all used entries are equal, so the minimum
            // over all four entries equals the scalar rule.
            const __m128 palette = _mm_load_ps(palettes[c].entry);
            __m128 lanes = _mm_setzero_ps();
            for (int32_t g = 0; g < groups; ++g) {
                const int32_t k = 4 * g;
                __m128 d0 = _mm_add_ps(Square(_mm_sub_ps(palette, _mm_set1_ps(channel[c][k]))),
                                       _mm_load_ps(fixedDistance[k]));
                __m128 d1 =
                    _mm_add_ps(Square(_mm_sub_ps(palette, _mm_set1_ps(channel[c][k + 1]))),
                               _mm_load_ps(fixedDistance[k + 1]));
                __m128 d2 =
                    _mm_add_ps(Square(_mm_sub_ps(palette, _mm_set1_ps(channel[c][k + 2]))),
                               _mm_load_ps(fixedDistance[k + 2]));
                __m128 d3 =
                    _mm_add_ps(Square(_mm_sub_ps(palette, _mm_set1_ps(channel[c][k + 3]))),
                               _mm_load_ps(fixedDistance[k + 3]));
                // After the transpose, vector j holds entry j of the four colours.
                _MM_TRANSPOSE4_PS(d0, d1, d2, d3);
                const __m128 nearest = _mm_min_ps(_mm_min_ps(d0, d1), _mm_min_ps(d2, d3));
                lanes = _mm_add_ps(lanes, _mm_mul_ps(_mm_load_ps(weight + k), nearest));
            }
            alignas(16) float lane[4];
            _mm_store_ps(lane, lanes);
            const double error = ((double(lane[3]) + lane[2]) + lane[1]) + lane[0];
            if (error < best) {
                best = float(error);
                kept0 = x0;
                kept1 = x1;
            }
        }

        r.value[2 * c] = kept0;
        r.value[2 * c + 1] = kept1;
        expanded = ExpandEndpoints565(r);
        BuildChannelPalettes(expanded, n, palettes);
    }
    return {r, PaletteError(colours, palettes, n, expanded.identical)};
}

#else

RefinedEndpoints RefineEndpoints565SSE2(const ColourEndpoints& start,
                                        const DistinctColours& colours, int32_t paletteSize)
{
    return RefineEndpoints565(start, colours, paletteSize);
}

#endif

}  // namespace texconv
