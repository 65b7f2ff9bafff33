// Structure check of .mbu/.mbc files: sound files, and every kind of damage
// with its exact verdict.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MipbakeFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the value low byte first over four bytes that must already exist, since nothing here
// grows the vector. PutU32(b, 4, 2) leaves 2, 0, 0, 0 in bytes 4 to 7.
void PutU32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void AppendU32(Bytes& bytes, uint32_t value)
{
    // The four bytes are added first because PutU32 only overwrites.
    bytes.resize(bytes.size() + 4);
    PutU32(bytes, bytes.size() - 4, value);
}

// A well-formed file of the given content whose level bytes count up.
Bytes MakeFile(uint32_t content, uint32_t width, uint32_t height, uint32_t levels)
{
    Bytes bytes = {'M', 'B', 'A', 'K'};
    // After the four magic bytes these seven values fill bytes 4 to 31: width at 8, height at 12,
    // level count at 16, content at 24 and the data offset, 32, at 28. The damage cases patch
    // these same offsets, so a change of order here must be made there too.
    for (uint32_t value : {1u, width, height, levels, 1u, content, 32u}) AppendU32(bytes, value);
    // Content 1 gives RGB level sizes, any other code BC1 sizes.
    const MipbakeContent kind = content == 1 ? MipbakeContent::Rgb : MipbakeContent::Bc1;
    for (uint32_t i = 0; i < levels; ++i) {
        // The shifts have no floor of 1, so a caller must not ask for levels past the one where
        // the shorter side reaches 1.
        const uint64_t size = MipbakeLevelSize(kind, width >> i, height >> i);
        AppendU32(bytes, static_cast<uint32_t>(size));
        for (uint64_t b = 0; b < size; ++b) bytes.push_back(static_cast<uint8_t>(b));
    }
    return bytes;
}

MipbakeFile Read(const Bytes& bytes) { return ReadMipbakeFile(bytes.data(), bytes.size()); }

TEST(MipbakeFileCheck, SoundFilesListEveryLevel)
{
    // The sizes of the example in docs/mipbake.md: a 4x4 image gives 107 and 68 bytes.
    const Bytes rgb = MakeFile(1, 4, 4, 3), bc1 = MakeFile(0, 4, 4, 3);
    // RGB: a 32-byte header, then 4 + 48, 4 + 12 and 4 + 3 bytes. BC1: each of the three levels
    // fits one 8-byte block, so 32 + 3 * 12.
    ASSERT_EQ(rgb.size(), 107u);
    ASSERT_EQ(bc1.size(), 68u);

    const MipbakeFile rgbFile = Read(rgb);
    EXPECT_EQ(rgbFile.verdict.Text(), "ok");
    EXPECT_EQ(rgbFile.content, MipbakeContent::Rgb);
    ASSERT_EQ(rgbFile.levels.size(), 3u);
    EXPECT_EQ(rgbFile.levels[1].width, 2u);
    // The offset points at the level's own bytes, past its size field, which makes it 88 here.
    EXPECT_EQ(rgbFile.levels[1].offset, 32u + 4 + 48 + 4);
    EXPECT_EQ(rgbFile.levels[1].size, 12u);

    const MipbakeFile bc1File = Read(bc1);
    EXPECT_EQ(bc1File.verdict.Text(), "ok");
    EXPECT_EQ(bc1File.content, MipbakeContent::Bc1);
    ASSERT_EQ(bc1File.levels.size(), 3u);
    EXPECT_EQ(bc1File.levels[2].width, 1u);
    EXPECT_EQ(bc1File.levels[2].size, 8u);

    // A shorter chain that says so is sound; so is a tall one (4x1 ends it).
    EXPECT_EQ(Read(MakeFile(0, 4, 4, 2)).verdict.Text(), "ok");
    // The levels are 4x16, 2x8 and 1x4: the chain stops when the width reaches 1, although the
    // height could still be halved.
    const MipbakeFile tall = Read(MakeFile(1, 4, 16, 3));
    EXPECT_EQ(tall.verdict.Text(), "ok");
    EXPECT_EQ(tall.levels[2].height, 4u);
}

struct DamageCase {
    const char* what;
    std::function<void(Bytes&)> damage;  // applied to the 4x4 .mbc of three levels
    const char* verdict;
};

TEST(MipbakeFileCheck, DamagedFilesGetExactVerdicts)
{
    // The 68-byte file has its size fields at bytes 32, 44 and 56 and its level bytes at 36, 48
    // and 60. A cut to 46 therefore splits the size field of level 1, and a cut to 56 ends exactly
    // where level 2 would begin.
    const DamageCase cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "damaged: cut in the header: 0 of 32 bytes present"},
        {"cut header", [](Bytes& b) { b.resize(31); }, "damaged: cut in the header: 31 of 32 bytes present"},
        {"magic", [](Bytes& b) { b[3] = 'X'; }, "damaged: not a mipbake file (no MBAK at the start)"},
        {"first constant", [](Bytes& b) { PutU32(b, 4, 2); }, "damaged: header field at byte 4 is 2, not 1"},
        {"second constant", [](Bytes& b) { PutU32(b, 20, 0); }, "damaged: header field at byte 20 is 0, not 1"},
        {"content", [](Bytes& b) { PutU32(b, 24, 7); }, "damaged: unknown content code 7"},
        {"data offset", [](Bytes& b) { PutU32(b, 28, 36); }, "damaged: data offset is 36, not 32"},
        {"width", [](Bytes& b) { PutU32(b, 8, 6); }, "damaged: sides 6x4 are not powers of two"},
        {"zero height", [](Bytes& b) { PutU32(b, 12, 0); }, "damaged: sides 4x0 are not powers of two"},
        {"too many levels", [](Bytes& b) { PutU32(b, 16, 4); }, "damaged: level count is 4, 4x4 has 1 to 3"},
        {"no levels", [](Bytes& b) { PutU32(b, 16, 0); }, "damaged: level count is 0, 4x4 has 1 to 3"},
        {"level size", [](Bytes& b) { PutU32(b, 44, 9); }, "damaged: level 1 (2x2) has size field 9, not 8"},
        {"RGB sizes in a BC1 file", [](Bytes& b) { PutU32(b, 24, 1); },
         "damaged: level 0 (4x4) has size field 8, not 48"},
        {"cut in a size field", [](Bytes& b) { b.resize(46); },
         "damaged: cut before the size field of level 1 (file has 46 bytes)"},
        {"cut before a level", [](Bytes& b) { b.resize(56); },
         "damaged: cut before the size field of level 2 (file has 56 bytes)"},
        {"cut in the last level", [](Bytes& b) { b.resize(67); }, "damaged: cut in level 2: 7 of 8 bytes present"},
        {"trailing bytes", [](Bytes& b) { b.insert(b.end(), 3, 0); }, "damaged: 3 bytes after the last level"},
        {"fewer levels than announced data", [](Bytes& b) { PutU32(b, 16, 2); },
         "damaged: 12 bytes after the last level"},
        // Sides whose level sizes do not fit the 32-bit size field.
        {"huge sides",
         [](Bytes& b) {
             // Sides of 2^31 are powers of two and allow 32 levels, so the earlier checks pass and
             // the level size decides. 2^29 by 2^29 blocks of 8 bytes make 2^61, which has to be
             // computed in 64 bits to appear in the verdict.
             PutU32(b, 8, 0x80000000u);
             PutU32(b, 12, 0x80000000u);
             PutU32(b, 16, 32);
         },
         "damaged: level 0 (2147483648x2147483648) has size field 8, not 2305843009213693952"},
    };
    for (const DamageCase& c : cases) {
        // A fresh file per case keeps one damage from hiding another.
        Bytes bytes = MakeFile(0, 4, 4, 3);
        c.damage(bytes);
        const MipbakeFile file = Read(bytes);
        EXPECT_EQ(file.verdict.kind, StructureVerdict::Kind::Damaged) << c.what;
        EXPECT_EQ(file.verdict.Text(), c.verdict) << c.what;
    }
}

TEST(MipbakeFileCheck, LevelsBeforeTheDamageStayReadable)
{
    Bytes bytes = MakeFile(1, 4, 4, 3);
    // The last level is 1x1 RGB, 3 bytes, so one byte less leaves 2 of them.
    bytes.resize(bytes.size() - 1);
    const MipbakeFile file = Read(bytes);
    EXPECT_EQ(file.verdict.Text(), "damaged: cut in level 2: 2 of 3 bytes present");
    // The cut level is not listed; the two complete ones before it are, with their sizes.
    ASSERT_EQ(file.levels.size(), 2u);
    EXPECT_EQ(file.levels[1].size, 12u);
}

}  // namespace
