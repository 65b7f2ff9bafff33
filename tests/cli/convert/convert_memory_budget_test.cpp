// A conversion of a texture file's many images is refused before any is
// decoded when its buffers would pass the conversion budget (8 GiB), with a
// message naming both sizes. The files are a few hundred bytes that declare
// an array of 16384x16384 rgba8 layers in one Zstandard level (each layer,
// 1 GiB, within what one read may take).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/ktx2_test_files.h"
#include "../../support/mipbake_run.h"
#include "../../support/texconv_run.h"
#include "texconv/ktx2.h"

namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr uint64_t kSide = 16384;

// An array of `layers` layers, or with volume a volume of that many slices.
std::vector<uint8_t> DeclaredTexture(uint32_t layers, bool volume)
{
    Ktx2WriteDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = desc.Height = 4;
    desc.LayerCount = volume ? 0 : 2;
    desc.Depth = volume ? 2 : 0;
    desc.FaceCount = 1;
    desc.LevelCount = 1;
    desc.Format = FormatRGBA8;
    desc.Supercompression = KTX2_SUPERCOMPRESSION_ZSTD;
    std::vector<uint8_t> file = ktx2test::WriteKtx2Bytes(desc, {std::vector<uint8_t>(GetKtx2LevelSize(&desc, 0), 7)});
    ktx2test::Put32(file, 20, kSide);    // pixelWidth
    ktx2test::Put32(file, 24, kSide);    // pixelHeight
    ktx2test::Put32(file, volume ? 28 : 32, layers);  // pixelDepth or layerCount
    ktx2test::Put64(file, 80 + 16, kSide * kSide * 4 * layers);  // level 0's uncompressed length
    return file;
}

struct BudgetCase {
    uint32_t layers;
    std::vector<std::string> options;
    const char* output;
    uint64_t needs;  // 0: within the budget
    bool volume = false;
};

TEST(ConvertMemoryBudget, ManyImagesPastTheBudgetAreRefusedBeforeDecoding)
{
    // The decoded layers, the copy of the one being encoded (when smaller
    // levels are filtered, besides, a float copy of 16 bytes a pixel and the
    // rescales, at most 4/3 of that) and the encoded levels (three times for
    // a Zstandard KTX2 file, built in memory).
    const uint64_t pixels = kSide * kSide;
    const uint64_t filtering = pixels * 16 + pixels * 64 / 3;
    const uint64_t bc7Chain = 357913968;  // 16384x16384 down to 1x1, 16 bytes a 4x4 block
    const BudgetCase cases[] = {
        {8, {"-f", "rgba8", "--no-mips"}, "out.dds", 8 * kGiB + kGiB + 8 * kGiB},
        {4, {"-f", "rgba8", "--no-mips", "--zstd"}, "out.ktx2", 4 * kGiB + kGiB + 3 * 4 * kGiB},
        {5, {"-f", "bc7"}, "out.ktx2", 5 * kGiB + kGiB + filtering + 5 * bc7Chain},
        {4, {"-f", "bc7"}, "out.ktx2", 0},
        {4, {"-f", "rgba8", "--no-mips"}, "out.ktx2", 0},
        // A volume's slices become float chains (16 bytes a pixel) before their levels are averaged.
        {4, {"-f", "rgba8", "--no-mips"}, "out.dds", 4 * kGiB + kGiB + 4 * 4 * kGiB, true},
        {3, {"-f", "rgba8", "--no-mips"}, "out.dds", 0, true},
    };
    for (const BudgetCase& c : cases) {
        MipbakeTempDir dir;
        const std::string path = dir.File("large.ktx2");
        ddstest::WriteFileBytes(path, DeclaredTexture(c.layers, c.volume));
        std::vector<std::string> args = {"convert", path, "-o", dir.File(c.output)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = RunTexconv(args);
        const std::string what =
            std::to_string(c.layers) + (c.volume ? " slices, " : " layers, ") + c.options[1] + " " + c.output;
        // Within the budget the conversion goes on, to the data, which does not inflate.
        EXPECT_NE(run.status, 0) << what;
        const size_t refused = run.err.find("of memory, more than the 16.0 GiB (17179869184 bytes) one conversion may use");
        if (c.needs == 0) {
            EXPECT_EQ(refused, std::string::npos) << what << ": " << run.err;
            EXPECT_NE(run.err.find("unreadable KTX2 level"), std::string::npos) << what << ": " << run.err;
            continue;
        }
        char size[32];
        std::snprintf(size, sizeof size, "%.1f GiB", static_cast<double>(c.needs) / kGiB);
        EXPECT_NE(run.err.find("the conversion needs " + std::string(size) + " (" + std::to_string(c.needs) + " bytes)"),
                  std::string::npos)
            << what << ": " << run.err;
        EXPECT_NE(refused, std::string::npos) << what << ": " << run.err;
    }
}

}  // namespace
