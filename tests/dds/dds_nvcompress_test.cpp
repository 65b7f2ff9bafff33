// DDS files written by nvcompress are read by the library's reader and
// decode as nvdecompress decodes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/support/codec_images.h"
#include "tests/support/dds_test_files.h"
#include "tests/support/mipbake_run.h"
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
