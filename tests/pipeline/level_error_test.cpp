// -v's figures of level 0: the high dynamic range figures, whose values'
// terms come from tables or are worked out one by one, against their
// definition computed here value by value over the whole level, whatever the
// source's layout, the target and the order the pieces come in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "HdrQuality.h"
#include "LevelError.h"
#include "TextureStripes.h"
#include "texconv/texconv.h"

namespace {

constexpr int kStops = 21;

// log RMSE and mPSNR by their definition, one pow per value and stop.
HdrQuality DefinedFigures(const std::vector<float>& reference, const std::vector<float>& decoded)
{
    const auto logOf = [](double v) { return std::log2(v > 1.0 / 65536.0 ? v : 1.0 / 65536.0); };
    const auto toneOf = [](double v, int stop) {
        return v > 0.0 ? std::fmin(255.0, 255.0 * std::pow(v * std::exp2(stop), 1.0 / 2.2)) : 0.0;
    };
    double logs = 0.0, tones = 0.0, values = 0.0;
    for (size_t i = 0; i < reference.size(); ++i) {
        if (i % 4 == 3) continue;
        logs += std::pow(logOf(reference[i]) - logOf(decoded[i]), 2);
        for (int stop = -10; stop <= 10; ++stop) tones += std::pow(toneOf(reference[i], stop) - toneOf(decoded[i], stop), 2);
        values += 1.0;
    }
    HdrQuality figures;
    figures.logRmse = std::sqrt(logs / values);
    figures.mPsnr = tones > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / (tones / (values * kStops)))
                                : std::numeric_limits<double>::infinity();
    return figures;
}

// Pairs of reference and decoded values: zero, negative and NaN (which count
// as the floor), values on both sides of where stops saturate, the floor
// itself, the largest half and float values.
TEST(HdrQuality, SumsAgreeWithTheDefinition)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float pairs[][2] = {{0.0f, 0.0f},       {0.0f, 1e-3f},       {-2.0f, 0.5f},    {nan, 0.25f},
                              {1.0f / 65536, 0.0f}, {0.999f, 1.001f},  {1.0f, 1.0f},     {1.0f / 1024, 1.0f / 1000},
                              {1000.0f, 1024.0f}, {65504.0f, 60000.0f}, {3e38f, 1.0f},   {1e-30f, 1e-20f},
                              {0.2f, 0.21f},      {7.5f, 7.25f},       {0.0123f, 0.0125f}};
    std::vector<float> reference, decoded;
    for (const auto& pair : pairs) {
        // Each pair in red, then in green and blue beside other values.
        const float others[3] = {pair[0], 0.5f, 2.0f};
        for (int c = 0; c < 3; ++c) reference.push_back(others[c]);
        reference.push_back(1.0f);
        decoded.push_back(pair[1]);
        decoded.push_back(0.5f);
        decoded.push_back(2.5f);
        decoded.push_back(0.0f);
    }
    const HdrQuality wanted = DefinedFigures(reference, decoded);
    const HdrQuality measured = MeasureHdrQuality(reference.data(), decoded.data(), reference.size() / 4);
    EXPECT_NEAR(measured.logRmse, wanted.logRmse, 1e-12 * wanted.logRmse);
    EXPECT_NEAR(measured.mPsnr, wanted.mPsnr, 1e-10 * wanted.mPsnr);

    // Infinity saturates every stop and makes the log RMSE infinite.
    const float infinite[4] = {std::numeric_limits<float>::infinity(), 1.0f, 1.0f, 1.0f};
    const float finite[4] = {65504.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_TRUE(std::isinf(MeasureHdrQuality(infinite, finite, 1).logRmse));
    EXPECT_TRUE(std::isinf(MeasureHdrQuality(infinite, infinite, 1).mPsnr));
}

std::string FiguresTextOf(const HdrQuality& figures)
{
    if (figures.logRmse == 0.0 && std::isinf(figures.mPsnr)) return "lossless";
    char text[64];
    std::snprintf(text, sizeof(text), "log RMSE %.4f, mPSNR %.2f dB", figures.logRmse, figures.mPsnr);
    return text;
}

// A source of 40x24 pixels whose red rises, blue falls and green is noise, so
// that channels read in the wrong order or the wrong rows change the figures.
struct Source {
    TextureDesc desc{};
    std::vector<uint8_t> bytes;
};

Source MakeSource(int32_t format, uint32_t padding)
{
    constexpr uint32_t kWidth = 40, kHeight = 24;
    const uint32_t pixelBytes = format == FormatRGBA8 ? 4 : format == FormatRGBA16 ? 8 : 16;
    Source source;
    const uint32_t pitch = kWidth * pixelBytes + padding;
    source.bytes.assign(size_t{pitch} * kHeight, 0xA5);
    uint32_t state = 12345;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            state = state * 1664525u + 1013904223u;
            const double unit[4] = {(x + 0.5) / kWidth, (state >> 8) / 16777216.0, 1.0 - (y + 0.5) / kHeight, 1.0};
            uint8_t* pixel = source.bytes.data() + size_t{y} * pitch + size_t{x} * pixelBytes;
            for (int c = 0; c < 4; ++c) {
                if (format == FormatRGBA8) {
                    pixel[c == 3 ? 3 : 2 - c] = static_cast<uint8_t>(std::lround(unit[c] * 255));
                } else if (format == FormatRGBA16) {
                    const uint16_t value = static_cast<uint16_t>(std::lround(unit[c] * 65535));
                    std::memcpy(pixel + 2 * c, &value, 2);
                } else {
                    // Twelve stops of range, and some negative values.
                    const float value = c == 3 ? 1.0f : static_cast<float>(std::exp2(12 * unit[c] - 6) - (x % 7 == 0 ? 0.1 : 0));
                    std::memcpy(pixel + 4 * c, &value, 4);
                }
            }
        }
    }
    source.desc = {sizeof(TextureDesc), kWidth, kHeight, padding == 0 ? 0 : pitch, format,
                   static_cast<uint32_t>(source.bytes.size()), source.bytes.data()};
    return source;
}

std::vector<uint8_t> Converted(const TextureDesc& from, int32_t format, TextureDesc& to)
{
    to = {sizeof(TextureDesc), from.Width, from.Height, 0, format, 0, nullptr};
    to.DataSize = GetTextureDataSize(&to);
    std::vector<uint8_t> bytes(to.DataSize);
    to.Data = bytes.data();
    EXPECT_EQ(ConvertTexture(&from, &to, nullptr, nullptr, 0, 0), ConvertOk);
    return bytes;
}

std::vector<float> Floats(const TextureDesc& texture)
{
    TextureDesc floats;
    const std::vector<uint8_t> bytes = Converted(texture, FormatRGBAFloat, floats);
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), bytes.size());
    return values;
}

TEST(LevelError, HighDynamicRangeFiguresOfEverySourceLayoutAndTarget)
{
    struct Layout {
        int32_t format;
        uint32_t padding;  // bytes after each row
    };
    const Layout layouts[] = {{FormatRGBA8, 0}, {FormatRGBA8, 12}, {FormatRGBA16, 8}, {FormatRGBAFloat, 0},
                              {FormatRGBAFloat, 20}};
    const int32_t targets[] = {FormatRGBAHalf, FormatBC6H, FormatBC6HSigned, FormatASTC6x6HDR, FormatASTC4x4HDRAlpha};
    for (const Layout& layout : layouts) {
        for (int32_t target : targets) {
            SCOPED_TRACE("source format " + std::to_string(layout.format) + " padding " +
                         std::to_string(layout.padding) + ", target " + std::to_string(target));
            const Source source = MakeSource(layout.format, layout.padding);
            TextureDesc level;
            const std::vector<uint8_t> levelBytes = Converted(source.desc, target, level);
            const std::string wanted = FiguresTextOf(DefinedFigures(Floats(source.desc), Floats(level)));

            // Two pieces of whole block rows (4x4 and 6x6), the lower one first.
            LevelError error(target, false);
            const TextureStripe pieces[] = {{12, 12, 0}, {0, 12, 0}};
            for (const TextureStripe& piece : pieces)
                ASSERT_TRUE(error.Add(piece.firstRow, StripeOf(source.desc, piece), StripeOf(level, piece)));
            EXPECT_EQ(error.FiguresText(), wanted);
        }
    }
}

// A level that holds its source exactly is lossless; one value off is not.
TEST(LevelError, HalfFloatsThatHoldTheSourceAreLossless)
{
    std::vector<uint16_t> halves = {0x3C00, 0x4000, 0x3800, 0x3C00, 0x0001, 0x7BFF, 0x8000, 0x3C00};
    std::vector<float> floats = {1.0f, 2.0f, 0.5f, 1.0f, std::ldexp(1.0f, -24), 65504.0f, -0.0f, 1.0f};
    const TextureDesc source = {sizeof(TextureDesc), 2, 1, 0, FormatRGBAFloat, 32,
                                reinterpret_cast<uint8_t*>(floats.data())};
    const TextureDesc level = {sizeof(TextureDesc), 2, 1, 0, FormatRGBAHalf, 16,
                               reinterpret_cast<uint8_t*>(halves.data())};
    LevelError exact(FormatRGBAHalf, false);
    ASSERT_TRUE(exact.Add(0, source, level));
    EXPECT_EQ(exact.FiguresText(), "lossless");

    halves[1] = 0x4001;
    LevelError off(FormatRGBAHalf, false);
    ASSERT_TRUE(off.Add(0, source, level));
    EXPECT_NE(off.FiguresText(), "lossless");
    EXPECT_NE(off.FiguresText().find("log RMSE"), std::string::npos);
}

}  // namespace
