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

}  // namespace

LevelError::LevelError(int32_t format, bool sourceHasAlpha, int32_t alphaThreshold)
    : channelMask(KeptChannels(format) | (alphaThreshold > 0 ? kChannelA : 0u)), alphaThreshold(alphaThreshold)
{
    if (!sourceHasAlpha) channelMask &= ~kChannelA;
}

bool LevelError::Add(const TextureDesc& source, const TextureDesc& converted)
{
    const std::unique_ptr<float[]> expected = AsFloat(source);
    const std::unique_ptr<float[]> actual = AsFloat(converted);
    if (!expected || !actual) return false;
    double sum = 0.0;
    uint64_t count = 0;
    const size_t pixels = size_t{source.Width} * source.Height;
    for (size_t i = 0; i < pixels; ++i) {
        // With one-bit alpha the source's alpha becomes 0 or 1 by the threshold.
        const bool transparent =
            alphaThreshold > 0 && std::floor(double{expected[i * 4 + 3]} * 255.0 + 0.5) < alphaThreshold;
        for (unsigned channel = 0; channel < 4; ++channel) {
            if ((channelMask & (1u << channel)) == 0) continue;
            if (transparent && channel < 3) continue;
            double wanted = expected[i * 4 + channel];
            if (alphaThreshold > 0 && channel == 3) wanted = transparent ? 0.0 : 1.0;
            const double difference = wanted - actual[i * 4 + channel];
            sum += difference * difference;
            ++count;
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    squaredError += sum;
    values += count;
    return true;
}

std::string LevelError::PsnrText() const
{
    if (values == 0 || squaredError == 0.0) return "lossless";
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f dB", 10.0 * std::log10(values / squaredError));
    return text;
}
