// The .astc file header: what WriteAstcFileHeader writes, and the verdicts
// of ReadAstcFileInfo on whole and damaged files.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "texconv/astcfile.h"

namespace {

AstcFileResult Read(const std::vector<uint8_t>& bytes, AstcFileInfo* info)
{
    *info = AstcFileInfo{};
    info->StructSize = sizeof *info;
    return ReadAstcFileInfo(bytes.data(), bytes.size(), info);
}

std::vector<uint8_t> Header(int32_t format, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> header(ASTC_FILE_HEADER_SIZE);
    EXPECT_EQ(WriteAstcFileHeader(format, width, height, header.data(), ASTC_FILE_HEADER_SIZE), AstcFileOk);
    return header;
}

// A file of a 2D texture: header and blocks of the given footprint.
std::vector<uint8_t> File(int32_t format, uint32_t width, uint32_t height, size_t blocks)
{
    std::vector<uint8_t> bytes = Header(format, width, height);
    bytes.resize(bytes.size() + 16 * blocks, 0x5A);
    return bytes;
}

TEST(AstcFile, HeaderBytes)
{
    const std::vector<uint8_t> header = Header(FormatASTC10x6SRGB, 0x123456, 300);
    const std::vector<uint8_t> expected = {0x13, 0xAB, 0xA1, 0x5C, 10, 6, 1, 0x56, 0x34, 0x12,
                                           0x2C, 0x01, 0x00, 0x01, 0x00, 0x00};
    EXPECT_EQ(header, expected);
}

TEST(AstcFile, WriteRefusals)
{
    uint8_t header[16];
    EXPECT_EQ(WriteAstcFileHeader(FormatBC1, 4, 4, header, 16), AstcFileBadFormat);
    EXPECT_EQ(WriteAstcFileHeader(76, 4, 4, header, 16), AstcFileBadFormat);
    EXPECT_EQ(WriteAstcFileHeader(FormatASTC12x12HDRAlpha, 4, 4, header, 16), AstcFileOk);
    EXPECT_EQ(WriteAstcFileHeader(FormatASTC4x4, 0, 4, header, 16), AstcFileBadSize);
    EXPECT_EQ(WriteAstcFileHeader(FormatASTC4x4, 4, ASTC_FILE_MAX_SIDE + 1, header, 16), AstcFileBadSize);
    EXPECT_EQ(WriteAstcFileHeader(FormatASTC4x4, ASTC_FILE_MAX_SIDE, 1, header, 16), AstcFileOk);
    EXPECT_EQ(WriteAstcFileHeader(FormatASTC4x4, 4, 4, header, 15), AstcFileBadArgument);
    EXPECT_EQ(WriteAstcFileHeader(FormatASTC4x4, 4, 4, nullptr, 16), AstcFileBadArgument);
}

TEST(AstcFile, ReadsWhatItWrites)
{
    // 25x13 in 12x10 blocks: 3 across, 2 down.
    const std::vector<uint8_t> bytes = File(FormatASTC12x10HDR, 25, 13, 6);
    AstcFileInfo info;
    ASSERT_EQ(Read(bytes, &info), AstcFileOk);
    EXPECT_EQ(info.BlockWidth, 12u);
    EXPECT_EQ(info.BlockHeight, 10u);
    EXPECT_EQ(info.BlockDepth, 1u);
    EXPECT_EQ(info.Width, 25u);
    EXPECT_EQ(info.Height, 13u);
    EXPECT_EQ(info.Depth, 1u);
    EXPECT_EQ(info.Format, FormatASTC12x10);  // the file does not say HDR
    EXPECT_EQ(info.DataOffset, 16u);
    EXPECT_EQ(info.DataSize, 96u);
    EXPECT_EQ(info.TrailingSize, 0u);
}

TEST(AstcFile, VolumeFootprintsAreFilesTooButNoFormat)
{
    std::vector<uint8_t> bytes = File(FormatASTC4x4, 7, 7, 2 * 2 * 3);
    bytes[4] = 4, bytes[5] = 4, bytes[6] = 4;
    bytes[13] = 9;  // depth 9: 3 slices of 4
    AstcFileInfo info;
    ASSERT_EQ(Read(bytes, &info), AstcFileOk);
    EXPECT_EQ(info.Depth, 9u);
    EXPECT_EQ(info.Format, -1);
    bytes[13] = 1;  // one slice of 4x4x4 blocks, still a volume footprint
    bytes.resize(16 + 16 * 2 * 2);
    ASSERT_EQ(Read(bytes, &info), AstcFileOk);
    EXPECT_EQ(info.Format, -1);
    bytes[6] = 1, bytes[13] = 9;  // a 4x4 footprint with depth 9 is a file the library cannot convert
    bytes.resize(16 + 16 * 4 * 9);
    ASSERT_EQ(Read(bytes, &info), AstcFileOk);
    EXPECT_EQ(info.Format, -1);
}

struct Damage {
    const char* what;
    size_t offset;  // byte changed, or the new length when value < 0
    int value;
    AstcFileResult expected;
};

const Damage kDamages[] = {
    {"empty", 0, -1, AstcFileTruncated},
    {"magic only", 4, -1, AstcFileTruncated},
    {"header cut", 15, -1, AstcFileTruncated},
    {"last block cut", 16 + 5 * 16 + 15, -1, AstcFileTruncated},
    {"no blocks", 16, -1, AstcFileTruncated},
    {"magic", 0, 0x12, AstcFileNotAstc},
    {"magic top byte", 3, 0x5D, AstcFileNotAstc},
    {"block width 7", 4, 7, AstcFileBadFootprint},
    {"block height 0", 5, 0, AstcFileBadFootprint},
    {"block 4x4x2", 6, 2, AstcFileBadFootprint},
    {"block depth 0", 6, 0, AstcFileBadFootprint},
    {"width 0", 7, 0, AstcFileZeroSide},
    {"depth 0", 13, 0, AstcFileZeroSide},
    {"height beyond the blocks", 11, 1, AstcFileTruncated},
    {"width huge", 9, 0xFF, AstcFileTruncated},
    {"depth huge", 15, 0xFF, AstcFileTruncated},
    {"one block more", 16 + 7 * 16, -1, AstcFileTrailingData},
};

class AstcFileDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(AstcFileDamage, Verdict)
{
    const Damage& damage = GetParam();
    // 9x7 in 4x4 blocks: 3 across, 2 down, 6 blocks.
    std::vector<uint8_t> bytes = File(FormatASTC4x4, 9, 7, 6);
    if (damage.value < 0) {
        bytes.resize(damage.offset, 0);
    } else {
        bytes[damage.offset] = static_cast<uint8_t>(damage.value);
    }
    AstcFileInfo info;
    EXPECT_EQ(Read(bytes, &info), damage.expected) << damage.what;
    EXPECT_STRNE(GetAstcFileResultMessage(damage.expected), "unknown result");
    if (damage.expected == AstcFileTrailingData) {
        EXPECT_EQ(info.DataSize, 96u);
        EXPECT_EQ(info.TrailingSize, 16u);
    } else {
        EXPECT_EQ(info.Width, 0u);
        EXPECT_EQ(info.Format, -1);
        EXPECT_EQ(info.StructSize, sizeof info);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AstcFileDamage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& param) {
                             std::string name;
                             for (const char* c = param.param.what; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(AstcFile, BadArguments)
{
    const std::vector<uint8_t> bytes = File(FormatASTC4x4, 4, 4, 1);
    AstcFileInfo info{};
    EXPECT_EQ(ReadAstcFileInfo(bytes.data(), bytes.size(), &info), AstcFileBadArgument);  // StructSize 0
    info.StructSize = sizeof info;
    EXPECT_EQ(ReadAstcFileInfo(nullptr, 16, &info), AstcFileBadArgument);
    EXPECT_EQ(ReadAstcFileInfo(bytes.data(), bytes.size(), nullptr), AstcFileBadArgument);
    EXPECT_STREQ(GetAstcFileResultMessage(99), "unknown result");
}

}  // namespace
