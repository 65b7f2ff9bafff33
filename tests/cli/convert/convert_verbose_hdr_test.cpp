// -v's figures of float outputs on the command line: an OpenEXR image of
// several stripes to bc6h, rgba16f and an HDR ASTC kind prints the same
// figures at any thread count, and for the DDS outputs the figures of the
// written level 0 against the image by their definition, computed here
// ("lossless" for rgba16f, which holds the file's half floats exactly).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "astc_test_images.h"
#include "mipbake_run.h"
#include "program_run.h"
#include "texconv/texconv.h"
#include "texconv_run.h"

namespace {

// 300x600: level 0 is several 4x4 stripes, and several pieces of 6x6 rows.
constexpr uint32_t kWidth = 300, kHeight = 600;

std::string LevelZeroFigures(const std::string& out)
{
    const size_t at = out.find("level 0 ");
    if (at == std::string::npos) return "";
    return out.substr(at + 8, out.find('\n', at) - at - 8);
}

// log RMSE and mPSNR by their definition, red, green and blue of every pixel.
std::string DefinedFigures(const std::vector<float>& reference, const std::vector<float>& decoded)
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
    if (logs == 0.0 && tones == 0.0) return "lossless";
    char text[64];
    std::snprintf(text, sizeof(text), "log RMSE %.4f, mPSNR %.2f dB", std::sqrt(logs / values),
                  10.0 * std::log10(255.0 * 255.0 / (tones / (values * 21))));
    return text;
}

std::vector<float> DecodedLevelZero(const std::string& path)
{
    const ParsedDds dds = ReadDds(path);
    std::vector<uint8_t> stored = dds.Level(0);
    const TextureDesc source{sizeof(TextureDesc), dds.info.Width, dds.info.Height, 0, dds.info.Format,
                             uint32_t(stored.size()), stored.data()};
    std::vector<float> floats(size_t{dds.info.Width} * dds.info.Height * 4);
    const TextureDesc target{sizeof(TextureDesc), dds.info.Width, dds.info.Height, 0, FormatRGBAFloat,
                             uint32_t(floats.size() * 4), reinterpret_cast<uint8_t*>(floats.data())};
    EXPECT_EQ(ConvertTexture(&source, &target, nullptr, nullptr, 0, 0), ConvertOk);
    return floats;
}

TEST(ConvertVerboseHdr, FiguresAreTheDefinitionsAtAnyThreadCount)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("sky.exr");
    astctest::SaveFloatImage(input, kWidth, kHeight, astctest::HdrImage(kWidth, kHeight));
    uint32_t width = 0, height = 0;
    const astctest::FloatPixels image = astctest::LoadFloatImage(input, &width, &height);
    ASSERT_EQ(width, kWidth);
    for (const char* format : {"bc6h", "rgba16f", "astc-6x6-hdr"}) {
        SCOPED_TRACE(format);
        const bool ktx2 = std::string(format).rfind("astc", 0) == 0;
        std::string first;
        for (const char* threads : {"1", "3", "8"}) {
            SCOPED_TRACE(std::string("OMP_NUM_THREADS=") + threads);
            const std::string output = dir.File(std::string("out") + threads + (ktx2 ? ".ktx2" : ".dds"));
            std::vector<std::string> environment = CurrentEnvironment();
            environment.push_back(std::string("OMP_NUM_THREADS=") + threads);
            const ProgramRun run = RunProgram(TEXCONV_PATH, {"texconv", "convert", "-v", "--no-mips", "-f", format,
                                                             "--quality", "fast", input, "-o", output},
                                              environment);
            ASSERT_EQ(run.status, 0) << run.err;
            const std::string figures = LevelZeroFigures(run.out);
            ASSERT_FALSE(figures.empty()) << run.out;
            if (first.empty()) {
                first = figures;
                if (!ktx2) {
                    EXPECT_EQ(figures, DefinedFigures(image, DecodedLevelZero(output)));
                }
            }
            EXPECT_EQ(figures, first);
        }
    }
}

}  // namespace
