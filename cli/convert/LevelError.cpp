#include "LevelError.h"

#include "FormatChannels.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

namespace {

std::unique_ptr<float[]> AsFloat(const TextureDesc& texture)
{
    TextureDesc floats = {sizeof(TextureDesc), texture.Width, texture.Height, 0, FormatRGBAFloat, 0, nullptr};
    floats.DataSize = GetTextureDataSize(&floats);
    std::unique_ptr<float[]> values(new (std::nothrow) float[size_t{floats.DataSize} / 4]);
    if (!values) return nullptr;
    floats.Data = reinterpret_cast<uint8_t*>(values.get());
    if (ConvertTexture(&texture, &floats, nullptr, nullptr, 0, 0) != ConvertOk) return nullptr;
    return values;
}

// The largest value of the source's channels, which -v compares at: 255 or
// 65535 for integer sources, 0 for floats (compared as they are).
double SourceScale(int32_t format)
{
    return format == FormatRGBA8 ? 255.0 : format == FormatRGBA16 ? 65535.0 : 0.0;
}

bool SameAtScale(float expected, float actual, double scale)
{
    if (scale == 0.0) return expected == actual;
    // An integer source lies in 0..1; whatever lies far outside (or is NaN) differs.
    if (!(std::fabs(actual) <= 2.0f)) return false;
    return std::lround(double{expected} * scale) == std::lround(double{actual} * scale);
}

}  // namespace

LevelError::LevelError(int32_t format, bool sourceHasAlpha) : channelMask(KeptChannels(format))
{
    if (!sourceHasAlpha) channelMask &= ~kChannelA;
}

bool LevelError::Add(const TextureDesc& source, const TextureDesc& converted)
{
    const std::unique_ptr<float[]> expected = AsFloat(source);
    const std::unique_ptr<float[]> actual = AsFloat(converted);
    if (!expected || !actual) return false;
    const double scale = SourceScale(source.Format);
    double sum = 0.0;
    uint64_t count = 0;
    bool same = true;
    const size_t pixels = size_t{source.Width} * source.Height;
    for (size_t i = 0; i < pixels; ++i) {
        for (unsigned channel = 0; channel < 4; ++channel) {
            if ((channelMask & (1u << channel)) == 0) continue;
            const float want = expected[i * 4 + channel], got = actual[i * 4 + channel];
            const double difference = double{want} - got;
            sum += difference * difference;
            same = same && SameAtScale(want, got, scale);
            ++count;
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    squaredError += sum;
    values += count;
    differsAtSourceDepth = differsAtSourceDepth || !same;
    return true;
}

std::string LevelError::PsnrText() const
{
    if (values == 0 || !differsAtSourceDepth) return "lossless";
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f dB", 10.0 * std::log10(values / squaredError));
    return text;
}
