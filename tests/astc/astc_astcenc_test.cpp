// Our ASTC blocks and Arm's astcenc command agree: astcenc decodes our
// .astc files to exactly the pixels our decoder gives, and our decoder
// decodes astcenc's own .astc files exactly as astcenc does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/astc_test_images.h"
#include "tests/support/codec_images.h"
#include "tests/support/dds_test_files.h"
#include "tests/support/mipbake_run.h"
#include "texconv/astc/AstcFootprint.h"
#include "texconv/astcfile.h"
#include "texconv/formatnames.h"

namespace {

struct AstcencCase {
    int32_t format;
    const char* footprint;  // astcenc's block size argument
    const char* compress;   // astcenc's mode for our format's profile
    const char* decompress;
    uint32_t width;
    uint32_t height;
};

const AstcencCase kCases[] = {
    {FormatASTC6x6, "6x6", "-cl", "-dl", 37, 23},
    {FormatASTC12x10, "12x10", "-cl", "-dl", 25, 21},
    {FormatASTC4x4SRGB, "4x4", "-cs", "-ds", 19, 9},
    {FormatASTC10x5SRGB, "10x5", "-cs", "-ds", 21, 11},
    {FormatASTC8x5HDR, "8x5", "-ch", "-dh", 29, 17},
    {FormatASTC5x4HDR, "5x4", "-ch", "-dh", 13, 6},
    // Full HDR (alpha too) decodes alike: the block says which endpoints are HDR.
    {FormatASTC6x6HDR, "6x6", "-cH", "-dH", 14, 15},
    // The HDR-alpha formats, with alpha beyond 1.0.
    {FormatASTC6x6HDRAlpha, "6x6", "-cH", "-dH", 14, 15},
    {FormatASTC10x8HDRAlpha, "10x8", "-cH", "-dH", 23, 17},
};

void PrintTo(const AstcencCase& param, std::ostream* out) { *out << GetTextureFormatName(param.format); }

bool IsHdr(const AstcencCase& param) { return param.compress[2] == 'h' || param.compress[2] == 'H'; }

bool HasHdrAlpha(const AstcencCase& param)
{
    int kind = texconv::AstcLdr;
    texconv::GetAstcFootprint(param.format, nullptr, nullptr, &kind);
    return kind == texconv::AstcHdrAlpha;
}

// The picture our encoder and astcenc's get: HDR alpha for the HDR-alpha formats.
astctest::FloatPixels HdrInput(const AstcencCase& param)
{
    return astctest::HdrImage(param.width, param.height, HasHdrAlpha(param));
}

void RunAstcenc(const std::vector<std::string>& argv)
{
    const ProgramRun run = RunProgram("astcenc", argv, CurrentEnvironment());
    ASSERT_EQ(run.status, 0) << "astcenc:\n" << run.out << run.err;
}

// Our decoding of the blocks, as red-first floats (HDR) or RGBA bytes.
astctest::FloatPixels OurFloats(const std::vector<uint8_t>& blocks, const AstcencCase& param)
{
    ConvertResult result;
    const std::vector<uint8_t> memory =
        astctest::Decode(blocks, param.width, param.height, param.format, FormatRGBAFloat, &result);
    EXPECT_EQ(result, ConvertOk);
    astctest::FloatPixels pixels(memory.size() / 4);
    std::memcpy(pixels.data(), memory.data(), memory.size());
    return pixels;
}

ddstest::Pixels OurBytes(const std::vector<uint8_t>& blocks, const AstcencCase& param)
{
    ConvertResult result;
    const std::vector<uint8_t> memory =
        astctest::Decode(blocks, param.width, param.height, param.format, FormatRGBA8, &result);
    EXPECT_EQ(result, ConvertOk);
    ddstest::Pixels pixels(memory.size() / 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = {memory[4 * i + 2], memory[4 * i + 1], memory[4 * i], memory[4 * i + 3]};
    return pixels;
}

// astcenc -d on a .astc file, compared with our decoding of its blocks.
void ExpectAstcencDecodesAsWe(const std::string& astcFile, const std::vector<uint8_t>& blocks,
                              const AstcencCase& param, const MipbakeTempDir& dir)
{
    if (IsHdr(param)) {
        const std::string exr = dir.File("decoded.exr");
        RunAstcenc({"astcenc", param.decompress, astcFile, exr});
        uint32_t width = 0, height = 0;
        const astctest::FloatPixels theirs = astctest::LoadFloatImage(exr, &width, &height);
        ASSERT_EQ(width, param.width);
        ASSERT_EQ(height, param.height);
        const astctest::FloatPixels ours = OurFloats(blocks, param);
        ASSERT_EQ(theirs.size(), ours.size());
        float brightest = 0.0f, mostOpaque = 0.0f;
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(theirs[i], ours[i]) << "value " << i;
            brightest = std::fmax(brightest, ours[i]);
            if (i % 4 == 3) mostOpaque = std::fmax(mostOpaque, ours[i]);
        }
        EXPECT_GT(brightest, 10.0f);  // HDR values came through
        if (HasHdrAlpha(param)) {
            EXPECT_GT(mostOpaque, 4.0f);
        }
    } else {
        const std::string png = dir.File("decoded.png");
        RunAstcenc({"astcenc", param.decompress, astcFile, png});
        const ddstest::LoadedImage theirs = ddstest::LoadImageFile(png);
        ASSERT_EQ(theirs.width, param.width);
        ASSERT_EQ(theirs.height, param.height);
        EXPECT_EQ(theirs.pixels, OurBytes(blocks, param));
    }
}

class AstcencAgreement : public ::testing::TestWithParam<AstcencCase> {};

TEST_P(AstcencAgreement, AstcencDecodesOurFilesAsWeDo)
{
    const AstcencCase& param = GetParam();
    MipbakeTempDir dir;
    ConvertResult result;
    std::vector<uint8_t> blocks;
    if (IsHdr(param)) {
        const astctest::FloatPixels image = HdrInput(param);
        blocks = astctest::Encode(image.data(), FormatRGBAFloat, param.width, param.height, param.format,
                                  ConvertQualityFast, &result);
    } else {
        const std::vector<uint8_t> image =
            codectest::ToMemory(codectest::NoisyImage(param.width, param.height, 5), FormatRGBA8);
        blocks = astctest::Encode(image.data(), FormatRGBA8, param.width, param.height, param.format,
                                  ConvertQualityFast, &result);
    }
    ASSERT_EQ(result, ConvertOk);
    const std::string file = dir.File("ours.astc");
    ddstest::WriteFileBytes(file, astctest::AstcFileBytes(param.format, param.width, param.height, blocks));
    ExpectAstcencDecodesAsWe(file, blocks, param, dir);
}

TEST_P(AstcencAgreement, WeReadAndDecodeAstcencFilesAsItDoes)
{
    const AstcencCase& param = GetParam();
    MipbakeTempDir dir;
    std::string input;
    if (IsHdr(param)) {
        input = dir.File("in.exr");
        astctest::SaveFloatImage(input, param.width, param.height, HdrInput(param));
    } else {
        input = dir.File("in.png");
        ddstest::SavePng(input, param.width, param.height,
                         codectest::NoisyImage(param.width, param.height, 9).pixels);
    }
    const std::string file = dir.File("theirs.astc");
    RunAstcenc({"astcenc", param.compress, input, file, param.footprint, "-fast"});

    const std::vector<uint8_t> bytes = ddstest::ReadFileBytes(file);
    AstcFileInfo info{};
    info.StructSize = sizeof info;
    ASSERT_EQ(ReadAstcFileInfo(bytes.data(), bytes.size(), &info), AstcFileOk);
    EXPECT_EQ(info.Width, param.width);
    EXPECT_EQ(info.Height, param.height);
    EXPECT_EQ(info.Depth, 1u);
    // The file's footprint is the format's; its kind is what we asked astcenc for.
    uint32_t width = 0, height = 0;
    texconv::GetAstcFootprint(param.format, &width, &height, nullptr);
    EXPECT_EQ(info.Format, texconv::FindAstcFormat(width, height, texconv::AstcLdr));
    const std::vector<uint8_t> blocks(bytes.begin() + static_cast<std::ptrdiff_t>(info.DataOffset), bytes.end());
    ExpectAstcencDecodesAsWe(file, blocks, param, dir);
}

INSTANTIATE_TEST_SUITE_P(Formats, AstcencAgreement, ::testing::ValuesIn(kCases));

}  // namespace
