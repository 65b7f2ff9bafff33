#include "texconv/bc1to5/blockcomp/ColourBlockCompressor.h"

#include <algorithm>
#include <cstring>

#include "texconv/bc1to5/blockcomp/ColourEndpointSearch.h"
#include "texconv/bc1to5/blockcomp/ColourIndexEncoder.h"
#include "texconv/buffers/TruncateToInt.h"

namespace texconv {

namespace {

// The callers always pass whole 4x4 blocks; anything else is read as one.
int32_t PixelCount(int32_t count) { return count >= 1 && count <= 16 ? count : 16; }

uint32_t PackColour(int64_t blue, int64_t green, int64_t red)
{
    return uint32_t((((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue & 0xFF) >> 3)) &
                    0xFFFF);
}

// Writes the two endpoint colours into bytes 0..3, colour 0 in the low half.
void PackEndpoints(const ColourEndpoints& endpoints, uint8_t* block)
{
    int64_t x[6];
    for (int32_t i = 0; i < 6; ++i) {
        x[i] = TruncateToInt(double(endpoints.value[i]));
    }
    const uint32_t word = PackColour(x[0], x[2], x[4]) | (PackColour(x[1], x[3], x[5]) << 16);
    for (int32_t i = 0; i < 4; ++i) {
        block[i] = uint8_t(word >> (8 * i));
    }
}

ColourSearchResult Search(const DistinctColours& colours, SimdPath path, bool allowThreeColour)
{
    switch (path) {
    case SimdPath::kAvx2:
        return avx2::SearchColourEndpointsSSE2(colours, allowThreeColour);
    case SimdPath::kSse2:
        return SearchColourEndpointsSSE2(colours, allowThreeColour);
    case SimdPath::kScalar:
        break;
    }
    return SearchColourEndpoints(colours, allowThreeColour);
}

struct FloatPixel {
    float value[4];  // channel 0, 1, 2, alpha
};

bool BytesLess(const FloatPixel& a, const FloatPixel& b)
{
    return std::memcmp(a.value, b.value, sizeof a.value) < 0;
}

}  // namespace

void CompressColourBlock8(const uint8_t* pixels, uint8_t* block, int32_t count, SimdPath path,
                          bool allowThreeColour)
{
    count = PixelCount(count);
    int32_t words[16];
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = pixels + 4 * i;
        words[i] = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                           (uint32_t(p[3]) << 24));
    }
    std::sort(words, words + count);

    DistinctColours colours = {};
    int32_t u = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0 && words[i] == words[i - 1]) {
            colours.weight[u] += 1.0f;
            continue;
        }
        ++u;
        const uint32_t word = uint32_t(words[i]);
        for (int32_t c = 0; c < 3; ++c) {
            colours.colour[u][c] = float((word >> (8 * c)) & 0xFF);
        }
        colours.weight[u] = 1.0f;
    }
    colours.count = u + 1;

    const ColourSearchResult result = Search(colours, path, allowThreeColour);
    PackEndpoints(result.endpoints, block);
    EncodeColourIndices8(pixels, block, result.paletteSize);
}

void CompressColourBlock32F(const float* pixels, uint8_t* block, int32_t count, SimdPath path,
                            bool allowThreeColour)
{
    count = PixelCount(count);
    // Channel order: element 2 is channel 0 and element 0 channel 2.
    FloatPixel reordered[16];
    for (int32_t i = 0; i < count; ++i) {
        const float* p = pixels + 4 * i;
        reordered[i] = {{p[2], p[1], p[0], p[3]}};
    }
    FloatPixel sorted[16];
    std::copy(reordered, reordered + count, sorted);
    std::sort(sorted, sorted + count, BytesLess);

    // A float product is the exactly rounded product, so v * 255.0f equals the
    // double product rounded to float, and overflows cleanly to infinity.
    DistinctColours colours = {};
    int32_t u = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0 && std::memcmp(sorted[i].value, sorted[i - 1].value, sizeof sorted[i].value) == 0) {
            colours.weight[u] += 1.0f;
            continue;
        }
        ++u;
        for (int32_t c = 0; c < 4; ++c) {
            colours.colour[u][c] = sorted[i].value[c] * 255.0f;
        }
        colours.weight[u] = 1.0f;
    }
    colours.count = u + 1;

    const ColourSearchResult result = Search(colours, path, allowThreeColour);
    PackEndpoints(result.endpoints, block);

    // The index encoder always reads 16 pixels.
    float scaled[16][4];
    for (int32_t i = 0; i < 16; ++i) {
        const FloatPixel& p = reordered[i < count ? i : count - 1];
        for (int32_t c = 0; c < 4; ++c) {
            scaled[i][c] = p.value[c] * 255.0f;
        }
    }
    EncodeColourIndices32F(&scaled[0][0], block, result.paletteSize);
}

}  // namespace texconv
