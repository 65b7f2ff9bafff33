// SSE2 twin of RefineEndpoints565: the same steps and constants, with four
// colours in one vector, measured against each of the four palette entries.
#include "texconv/bc1to5/blockcomp/ColourEndpoints565.h"
#include "texconv/simd/SimdBuild.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace texconv {
TEXCONV_SIMD_BUILD_BEGIN

#ifdef __SSE2__

namespace {

__m128 Square(__m128 v) { return _mm_mul_ps(v, v); }
__m128d Square(__m128d v) { return _mm_mul_pd(v, v); }

// Twin of PaletteError: the same double distances, two palette entries per
// vector, and the same running minimum held in float.
float PaletteErrorSSE2(const DistinctColours& colours, const ChannelPalette palettes[3],
                       int32_t paletteSize, bool identical)
{
    constexpr float kNoDistance = 99999997952.0f;  // the float nearest 1e11
    const int32_t used = identical ? 1 : paletteSize;
    __m128d entries01[3];
    __m128d entries23[3];
    for (int32_t c = 0; c < kColourChannels; ++c) {
        const __m128 entries = _mm_load_ps(palettes[c].entry);
        entries01[c] = _mm_cvtps_pd(entries);
        entries23[c] = _mm_cvtps_pd(_mm_movehl_ps(entries, entries));
    }
    double error = 0.0;
    for (int32_t k = 0; k < colours.count; ++k) {
        const float* colour = colours.colour[k];
        __m128d sum01 = _mm_setzero_pd();
        __m128d sum23 = _mm_setzero_pd();
        for (int32_t c = 0; c < kColourChannels; ++c) {
            const __m128d value = _mm_set1_pd(double(colour[c]));
            const __m128d square01 = Square(_mm_sub_pd(entries01[c], value));
            const __m128d square23 = Square(_mm_sub_pd(entries23[c], value));
            // Channel 0 starts the sum, as in (d0 + d1) + d2.
            sum01 = c == 0 ? square01 : _mm_add_pd(sum01, square01);
            sum23 = c == 0 ? square23 : _mm_add_pd(sum23, square23);
        }
        alignas(16) double distance[4];
        _mm_store_pd(distance, sum01);
        _mm_store_pd(distance + 2, sum23);
        float nearest = kNoDistance;
        for (int32_t j = 0; j < used; ++j) {
            if (distance[j] < nearest) {
                nearest = float(distance[j]);
            }
        }
        error += double(colours.weight[k]) * nearest;
    }
    return float(error);
}

}  // namespace

RefinedEndpoints RefineEndpoints565SSE2(const ColourEndpoints& start,
                                        const DistinctColours& colours, int32_t paletteSize)
{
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

    float best = PaletteErrorSSE2(colours, palettes, n, expanded.identical);
    if (best == 0.0f) {
        return {r, 0.0f};
    }

    for (int32_t c = 2; c >= 0; --c) {
        const int32_t a = (c + 1) % 3;
        const int32_t b = (c + 2) % 3;

        // fixedDistance[j] holds the two fixed channels' distance of each
        // colour to palette entry j.
        alignas(16) float fixedDistance[4][16];
        for (int32_t j = 0; j < 4; ++j) {
            const __m128 paletteA = _mm_set1_ps(palettes[a].entry[j]);
            const __m128 paletteB = _mm_set1_ps(palettes[b].entry[j]);
            for (int32_t k = 0; k < groups * 4; k += 4) {
                const __m128 da = _mm_sub_ps(paletteA, _mm_load_ps(channel[a] + k));
                const __m128 db = _mm_sub_ps(paletteB, _mm_load_ps(channel[b] + k));
                _mm_store_ps(fixedDistance[j] + k, _mm_add_ps(Square(da), Square(db)));
            }
        }

        // Only channel c changes during the search: its candidates are expanded once.
        const EndpointCandidates first = MakeEndpointCandidates(r.value[2 * c], c);
        const EndpointCandidates second = MakeEndpointCandidates(r.value[2 * c + 1], c);
        int32_t kept = -1;  // the candidate now in r, -1 for the start
        for (int32_t candidate = 0; candidate < 9; ++candidate) {
            const int32_t o0 = candidate / 3;
            const int32_t o1 = candidate % 3;
            palettes[c] = BuildCandidatePalette(first, o0, second, o1, n);

            // Entries beyond n (1000000) are never the smallest, and with
            // identical endpoints all used entries are equal, so the minimum
            // over all four entries equals the scalar rule.
            __m128 entry[4];
            for (int32_t j = 0; j < 4; ++j) {
                entry[j] = _mm_set1_ps(palettes[c].entry[j]);
            }
            __m128 lanes = _mm_setzero_ps();
            for (int32_t k = 0; k < groups * 4; k += 4) {
                // Distances of four colours to each entry, then the nearest.
                const __m128 value = _mm_load_ps(channel[c] + k);
                __m128 d[4];
                for (int32_t j = 0; j < 4; ++j) {
                    d[j] = _mm_add_ps(Square(_mm_sub_ps(entry[j], value)),
                                      _mm_load_ps(fixedDistance[j] + k));
                }
                const __m128 nearest = _mm_min_ps(_mm_min_ps(d[0], d[1]), _mm_min_ps(d[2], d[3]));
                lanes = _mm_add_ps(lanes, _mm_mul_ps(_mm_load_ps(weight + k), nearest));
            }
            alignas(16) float lane[4];
            _mm_store_ps(lane, lanes);
            const double error = ((double(lane[3]) + lane[2]) + lane[1]) + lane[0];
            if (error < best) {
                best = float(error);
                kept = candidate;
            }
        }

        if (kept >= 0) {
            AdoptCandidate(first, second, kept, c, r, expanded);
        }
        palettes[c] =
            BuildChannelPalette(expanded.value[2 * c], expanded.value[2 * c + 1], n);
    }
    return {r, PaletteErrorSSE2(colours, palettes, n, expanded.identical)};
}

#else

RefinedEndpoints RefineEndpoints565SSE2(const ColourEndpoints& start,
                                        const DistinctColours& colours, int32_t paletteSize)
{
    return RefineEndpoints565(start, colours, paletteSize);
}

#endif

TEXCONV_SIMD_BUILD_END
}  // namespace texconv
