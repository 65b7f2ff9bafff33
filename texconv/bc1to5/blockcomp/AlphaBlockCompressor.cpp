#include "texconv/bc1to5/blockcomp/AlphaBlockCompressor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "texconv/bc1to5/blockcomp/AlphaEndpointRefiner.h"
#include "texconv/bc1to5/blockcomp/AlphaPalette.h"
#include "texconv/bc1to5/blockcomp/AlphaRampError.h"
#include "texconv/buffers/ValueMapping.h"
#include "texconv/buffers/TruncateToInt.h"

namespace texconv {

namespace {

// Values strictly between these (1.5/255 and 253.5/255) are left to the ramp
// in the 6-value mode; the others are served by its fixed entries 0 and 255.
constexpr double kInteriorLow = 0.0058823529411764705;
constexpr double kInteriorHigh = 0.9941176470588236;

constexpr float kNoError = 128000.0f;
constexpr double kNarrowRange = 0.1875;  // 48/256: no grid at or below this
constexpr float kGridReach = 0.1f;
constexpr float kGridStep = 0.018f;
constexpr float kDescentStep = 0.6f / 256.0f;

bool IsInterior(float v)
{
    return v > kInteriorLow && v < kInteriorHigh;
}

double RoundToByteUnits(double unitValue)
{
    return std::floor(255.0 * unitValue + 0.5);
}

// Grid over both endpoints followed by the descent, for one mode.
AlphaRampFit SearchRamp(const float* values, const float* weights, int n, int points,
                        SimdPath path)
{
    const float lo = values[0];
    const float hi = values[n - 1];
    const double mid = (static_cast<double>(lo) + hi) * 0.5;

    float best = kNoError;
    float startLo = lo;
    float startHi = hi;
    if (static_cast<double>(hi) - lo > kNarrowRange) {
        startLo = 0.0f;
        startHi = 0.0f;
        // lo lies below 1 (it is at most the smallest interior value) and hi
        // above 0, so a stays under 1.1 and b over -0.1: both loops are short
        // for any input, and a NaN limit ends them at once.
        const double aEnd = std::min(lo + static_cast<double>(kGridReach), mid);
        const double bEnd = std::max(hi - static_cast<double>(kGridReach), mid);
        const float aStart = static_cast<float>(std::max(lo - static_cast<double>(kGridReach), 0.0));
        const float bStart = static_cast<float>(std::min(hi + static_cast<double>(kGridReach), 1.0));
        for (float a = aStart; a < aEnd; a += kGridStep) {
            // b runs down from bStart in steps of kGridStep, two at a time.
            for (float b = bStart; b >= bEnd;) {
                const float next = b - kGridStep;
                const int count = next >= bEnd ? 2 : 1;
                const float los[2] = {a, a};
                const float his[2] = {b, next};
                float errors[2];
                MeasureRamps(path, values, weights, n, points, los, his, count, best, errors);
                for (int m = 0; m < count; ++m) {
                    if (errors[m] < best) {
                        best = errors[m];
                        startLo = a;
                        startHi = his[m];
                    }
                }
                b = next - kGridStep;
            }
        }
    }
    return RefineAlphaEndpoints(values, weights, n, points, startLo, startHi, best, kDescentStep,
                                0.0f, 1.0f, path);
}

// NaN becomes 0.
double ClampToByte(double v)
{
    return v > 0.0 ? std::min(v, 255.0) : 0.0;
}

float ClampToUnit(float v)
{
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

}  // namespace

int CompareFloatAscending(const void* first, const void* second)
{
    float x;
    float y;
    std::memcpy(&x, first, sizeof x);
    std::memcpy(&y, second, sizeof y);
    if (x < y) {
        return -1;
    }
    if (x > y) {
        return 1;
    }
    // Ordering NaN last keeps the order consistent, as a sort requires.
    return static_cast<int>(std::isnan(x)) - static_cast<int>(std::isnan(y));
}

AlphaEndpoints FindAlphaEndpoints(const float* values, SimdPath path)
{
    // Insertion sort in the order of CompareFloatAscending. It is stable, as
    // the C library's merge sort is: values that compare equal (0 and -0,
    // NaNs) keep their input order.
    float sorted[16];
    for (int i = 0; i < 16; ++i) {
        const float v = values[i];
        int j = i;
        while (j > 0 && CompareFloatAscending(&v, &sorted[j - 1]) < 0) {
            sorted[j] = sorted[j - 1];
            --j;
        }
        sorted[j] = v;
    }

    alignas(16) float distinct[16] = {};
    alignas(16) float distinctWeights[16] = {};
    alignas(16) float interior[16] = {};
    alignas(16) float interiorWeights[16] = {};
    int distinctCount = 0;
    int interiorCount = 0;
    for (int i = 0; i < 16; ++i) {
        const float v = sorted[i];
        if (i == 0 || v != sorted[i - 1]) {
            distinct[distinctCount] = v;
            distinctWeights[distinctCount] = 1.0f;
            ++distinctCount;
            if (IsInterior(v)) {
                interior[interiorCount] = v;
                interiorWeights[interiorCount] = 1.0f;
                ++interiorCount;
            }
        } else {
            distinctWeights[distinctCount - 1] += 1.0f;
            if (interiorCount > 0 && interior[interiorCount - 1] == v) {
                interiorWeights[interiorCount - 1] += 1.0f;
            }
        }
    }

    if (distinctCount <= 2) {
        const double alpha0 = RoundToByteUnits(distinct[0]);
        const double alpha1 = distinctCount == 1 ? alpha0 : RoundToByteUnits(distinct[1]);
        return {8, alpha0, alpha1};
    }
    if (interiorCount == 2) {
        return {6, RoundToByteUnits(interior[0]), RoundToByteUnits(interior[1])};
    }
    if (interiorCount == 1) {
        const double alpha0 = RoundToByteUnits(interior[0]);
        return {6, alpha0, alpha0 + 1.0};
    }
    if (interiorCount == 0) {
        return {6, 128.0, 129.0};
    }

    const AlphaRampFit six = SearchRamp(interior, interiorWeights, interiorCount, 6, path);
    const AlphaRampFit eight = SearchRamp(distinct, distinctWeights, distinctCount, 8, path);
    const AlphaRampFit& chosen = six.error <= eight.error ? six : eight;
    const double alpha0 = std::floor(static_cast<double>(255.0f * chosen.lo) + 0.5);
    const double alpha1 = std::floor(static_cast<double>(255.0f * chosen.hi) + 0.5);
    return {&chosen == &six ? 6 : 8, alpha0, alpha1};
}

void AssignAlphaIndices(int mode, float& alpha0, float& alpha1, const float* values,
                        uint8_t* indices)
{
    std::memset(indices, 0, 16);
    // Equal endpoints store a 6-value block whatever the mode. For the 6-value
    // mode the indices are still assigned, so that values at 0 and 255 keep
    // the fixed entries instead of all decoding to the endpoint.
    if (alpha0 == alpha1 && mode == 8) {
        return;
    }
    if (mode == 8 ? alpha0 < alpha1 : alpha0 > alpha1) {
        std::swap(alpha0, alpha1);
    }

    float palette[8];
    BuildAlphaPalette(mode, alpha0, alpha1, palette);
    for (int i = 0; i < 16; ++i) {
        // The palette lies within 0..1, so clamping leaves every decoded
        // value as it was, but keeps huge and infinite values from
        // overflowing every distance and falling back to index 0.
        const float value = ClampToUnit(values[i]);
        // The best distance is held as a float, each candidate's in double:
        // among equal entries a later one wins when the earlier distance was
        // rounded upward.
        float best = 10000000.0f;
        for (int j = 0; j < 8; ++j) {
            const double diff = static_cast<double>(value) - palette[j];
            const double distance = diff * diff;
            if (distance < best) {
                indices[i] = static_cast<uint8_t>(j);
                best = static_cast<float>(distance);
            }
        }
    }
}

void PackInterpAlphaBlock(float alpha0, float alpha1, const uint8_t* indices, uint8_t* block)
{
    uint64_t bits = static_cast<uint64_t>(TruncateToInt(alpha0) & 0xFF) |
                    static_cast<uint64_t>(TruncateToInt(alpha1) & 0xFF) << 8;
    for (int i = 0; i < 16; ++i) {
        bits |= static_cast<uint64_t>(indices[i] & 7) << (16 + 3 * i);
    }
    for (int byte = 0; byte < 8; ++byte) {
        block[byte] = static_cast<uint8_t>(bits >> (8 * byte));
    }
}

void CompressInterpAlphaF32(const float* values, uint8_t* block, SimdPath path)
{
    const AlphaEndpoints found = FindAlphaEndpoints(values, path);
    // Values outside 0..1 can give endpoints outside the byte range.
    float alpha0 = static_cast<float>(ClampToByte(found.alpha0));
    float alpha1 = static_cast<float>(ClampToByte(found.alpha1));
    uint8_t indices[16];
    AssignAlphaIndices(found.mode, alpha0, alpha1, values, indices);
    PackInterpAlphaBlock(alpha0, alpha1, indices, block);
}

void CompressInterpAlphaU8(const uint8_t* values, uint8_t* block, SimdPath path)
{
    float units[16];
    for (int i = 0; i < 16; ++i) {
        units[i] = static_cast<float>(values[i]) * kByteToUnit;
    }
    CompressInterpAlphaF32(units, block, path);
}

}  // namespace texconv
