// DDS files written by nvcompress are read by the library's reader and
// decode as nvdecompress decodes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/support/codec_images.h"
#include "tests/support/dds_test_files.h"
#include "tests/support/mipbake_run.h"
#include "tests/support/texconv_run.h"
#include "texconv/dds.h"
#include "texconv/formatnames.h"

namespace {

struct NvcompressCase {
    const char* option;
    int32_t format;
    int channels;  // compared channels: BC4 gives grey, BC5 red and green
};

const NvcompressCase kCases[] = {
    {"-bc1", FormatBC1, 4}, {"-bc2", FormatBC2, 4}, {"-bc3", FormatBC3, 4},
    {"-bc4", FormatBC4, 1}, {"-bc5", FormatBC5RG, 2},
};

void PrintTo(const NvcompressCase& param, std::ostream* out) { *out << param.option; }

class NvcompressFiles : public ::testing::TestWithParam<NvcompressCase> {};

void RunTool(const std::vector<std::string>& argv)
{
    const ProgramRun run = RunProgram(argv[0], argv, CurrentEnvironment());
    ASSERT_EQ(run.status, 0) << argv[0] << ":\n" << run.out << run.err;
}

TEST_P(NvcompressFiles, ReadAndDecodedLikeNvdecompress)
{
    const NvcompressCase& param = GetParam();
    MipbakeTempDir dir;
    for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{5, 3}, {256, 64}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const codectest::Image image = codectest::NoisyImage(width, height, 3);
        const std::string png = dir.File("in.png"), dds = dir.File("in.dds"), tga = dir.File("in.tga");
        ddstest::SavePng(png, width, height, image.pixels);
        RunTool({"nvcompress", param.option, "-nocuda", png, dds});
        RunTool({"nvdecompress", dds});

        const std::vector<uint8_t> bytes = ddstest::ReadFileBytes(dds);
        DdsInfo info{};
        info.StructSize = sizeof info;
        ASSERT_EQ(ReadDdsInfo(bytes.data(), bytes.size(), &info), DdsOk);
        EXPECT_EQ(info.Format, param.format);
        EXPECT_EQ(info.Width, width);
        EXPECT_EQ(info.Height, height);
        ASSERT_EQ(info.LevelCount, GetDdsFullLevelCount(width, height));
        const DdsLevelInfo& last = info.Levels[info.LevelCount - 1];
        EXPECT_EQ(last.Offset + last.Size, bytes.size());

        ddstest::Level level{width, height, std::vector<uint8_t>(info.Levels[0].Size)};
        ASSERT_EQ(ReadDdsLevel(&info, bytes.data(), bytes.size(), 0, level.data.data(), info.Levels[0].Size),
                  DdsOk);
        const ddstest::Pixels ours = ddstest::DecodeLevel(info.Format, level);
        const ddstest::LoadedImage theirs = ddstest::LoadImageFile(tga);
        ASSERT_EQ(theirs.width, width);
        ASSERT_EQ(theirs.height, height);
        int worst = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            for (int c = 0; c < param.channels; ++c)
                worst = std::max(worst, std::abs(int(theirs.pixels[i][c]) - int(ours[i][c])));
        }
        EXPECT_LE(worst, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, NvcompressFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.option + 1); });

}  // namespace

// `nvcompress -normal -bc3n` writes DXT5 with the normal-map flag and x in
// alpha, y in green: the two-channel kind texconv writes, whose decode
// rebuilds z. nvdecompress decodes such a file as the normals (z rebuilt);
// x and y are also checked against the blocks' own alpha and green halves.
TEST(NvcompressNormalMaps, Bc3nIsReadAsTheTwoChannelKind)
{
    MipbakeTempDir dir;
    const uint32_t side = 16;
    ddstest::Pixels normals;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const double nx = (x - 7.5) / 18.0, ny = (7.5 - y) / 18.0, nz = std::sqrt(1.0 - nx * nx - ny * ny);
            auto encode = [](double v) { return static_cast<uint8_t>(std::lround((v * 0.5 + 0.5) * 255.0)); };
            normals.push_back({encode(nx), encode(ny), encode(nz), 255});
        }
    }
    const std::string png = dir.File("normals.png"), dds = dir.File("normals.dds"), tga = dir.File("normals.tga");
    ddstest::SavePng(png, side, side, normals);
    RunTool({"nvcompress", "-normal", "-bc3n", "-nocuda", png, dds});
    RunTool({"nvdecompress", dds});

    const std::vector<uint8_t> bytes = ddstest::ReadFileBytes(dds);
    ASSERT_EQ(ddstest::GetWord(bytes, 84), ddstest::FourCC("DXT5"));
    ASSERT_EQ(ddstest::GetWord(bytes, 80), 0x80000004u);  // FOURCC and the normal-map flag
    DdsInfo info{};
    info.StructSize = sizeof info;
    ASSERT_EQ(ReadDdsInfo(bytes.data(), bytes.size(), &info), DdsOk);
    EXPECT_EQ(info.Format, FormatBC3TwoChannel);
    EXPECT_NE(info.Flags & DDS_FLAG_NORMAL_MAP, 0u);

    ddstest::Level level{side, side, std::vector<uint8_t>(info.Levels[0].Size)};
    ASSERT_EQ(ReadDdsLevel(&info, bytes.data(), bytes.size(), 0, level.data.data(), info.Levels[0].Size), DdsOk);
    const ddstest::Pixels ours = ddstest::DecodeLevel(info.Format, level);
    const ddstest::Pixels asColour = ddstest::DecodeLevel(FormatBC3, level);
    const ddstest::LoadedImage theirs = ddstest::LoadImageFile(tga);
    ASSERT_EQ(theirs.pixels.size(), ours.size());
    int worst[3] = {0, 0, 0};
    for (size_t i = 0; i < ours.size(); ++i) {
        for (int c = 0; c < 3; ++c) worst[c] = std::max(worst[c], std::abs(int(ours[i][c]) - theirs.pixels[i][c]));
        EXPECT_EQ(ours[i][0], asColour[i][3]) << i;
        EXPECT_EQ(ours[i][1], asColour[i][1]) << i;
        EXPECT_EQ(ours[i][3], 255) << i;
        // The normal is unit length again.
        double length = 0;
        for (int c = 0; c < 3; ++c) length += std::pow(ours[i][c] / 255.0 * 2.0 - 1.0, 2);
        EXPECT_NEAR(std::sqrt(length), 1.0, 0.02) << i;
    }
    EXPECT_LE(worst[0], 1);
    EXPECT_LE(worst[1], 1);
    EXPECT_LE(worst[2], 2);

    // The command names the kind it reads.
    const ProgramRun run = RunTexconv({"info", dds});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("  format:   bc3-rg\n"), std::string::npos) << run.out;
}
