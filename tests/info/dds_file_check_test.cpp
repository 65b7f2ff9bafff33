// Structure check of DDS files through the info reader: sound files of
// texconv's writer and exact verdicts for damaged ones.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DdsInput.h"
#include "texconv/dds.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the four bytes lowest first, the byte order of DDS fields: 100 becomes 64 00 00 00 in
// hex. The caller makes sure that at + 4 bytes exist.
void PutU32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// An 8x8 DDS file of four levels in a block format of blockBytes per block
// (BC1: 32, 8, 8 and 8 bytes).
Bytes MakeDds(int32_t format, uint32_t flags = 0, uint32_t blockBytes = 8, uint32_t levels = 4)
{
    // Starts at the largest header size, then shrinks to the size the writer reports, so that
    // level data follows the header directly. For plain BC1 that is 128 bytes.
    Bytes bytes(DDS_MAX_HEADER_SIZE);
    DdsWriteDesc desc = {sizeof(DdsWriteDesc), 8, 8, levels, format, flags, 0, nullptr, DdsKind2D, 1, 1};
    uint32_t headerSize = 0;
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(WriteDdsHeader(&desc, bytes.data(), static_cast<uint32_t>(bytes.size()), &headerSize), DdsOk);
    bytes.resize(headerSize);
    // Blocks per level: 8x8 holds 2x2 blocks, and 4x4, 2x2 and 1x1 take one block each. The table
    // limits levels to four.
    const uint32_t blocks[] = {4, 1, 1, 1};
    for (uint32_t i = 0; i < levels; ++i) bytes.insert(bytes.end(), blocks[i] * blockBytes, static_cast<uint8_t>(i));
    return bytes;
}

TEST(DdsFileCheck, SoundFileReport)
{
    const DdsInput input("t.dds", MakeDds(FormatBC1));
    const TextureReport& report = input.Report();
    EXPECT_EQ(report.verdict.Text(), "ok");
    EXPECT_EQ(report.container, "dds");
    EXPECT_EQ(report.format, "bc1");
    EXPECT_EQ(report.levelCount, 4u);
    ASSERT_EQ(report.levels.size(), 4u);
    EXPECT_EQ(report.levels[0].bytes, 32u);
    EXPECT_EQ(report.levels[3].width, 1u);
    EXPECT_FALSE(report.tags.srgb);

    const DdsInput srgb("s.dds", MakeDds(FormatBC1, DDS_FLAG_SRGB));
    EXPECT_EQ(srgb.Report().verdict.Text(), "ok");
    EXPECT_TRUE(srgb.Report().tags.srgb);

    // No flag is passed, so the normal map tag follows from the BC5 format. Its blocks are 16
    // bytes, twice those of BC1.
    const DdsInput normal("n.dds", MakeDds(FormatBC5RG, 0, 16));
    EXPECT_TRUE(normal.Report().tags.normalMap);
    EXPECT_EQ(normal.Report().format, "bc5");
    EXPECT_EQ(normal.Report().verdict.Text(), "ok");
}

struct DamageCase {
    const char* what;
    std::function<void(Bytes&)> damage;  // applied to the 8x8 BC1 file of four levels
    const char* verdict;
};

TEST(DdsFileCheck, DamagedFilesGetExactVerdicts)
{
    // The sound file is a 128-byte header and 56 bytes of levels (32 + 8 + 8 + 8). Announcing two
    // levels uses 40 and leaves 16 over. A width of 16 makes level 0 4x2 blocks, 64 bytes, of
    // which 56 are there.
    const DamageCase cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "damaged: cut in the header: 0 of 128 bytes present"},
        {"cut header", [](Bytes& b) { b.resize(100); }, "damaged: cut in the header: 100 of 128 bytes present"},
        {"magic", [](Bytes& b) { b[0] = 'X'; }, "damaged: not a DDS file (no \"DDS \" at the start)"},
        {"header size", [](Bytes& b) { PutU32(b, 4, 100); }, "damaged: header size field is 100, not 124"},
        {"pixel format size", [](Bytes& b) { PutU32(b, 76, 0); }, "damaged: pixel format size field is 0, not 32"},
        {"zero width", [](Bytes& b) { PutU32(b, 16, 0); }, "damaged: width or height is 0"},
        {"level count", [](Bytes& b) { PutU32(b, 28, 9); }, "damaged: level count is 9, the full chain has 4"},
        {"cut in a level", [](Bytes& b) { b.resize(128 + 32 + 8 + 3); },
         "damaged: cut in level 2: 3 of 8 bytes present"},
        {"cut before a level", [](Bytes& b) { b.resize(128 + 32); }, "damaged: cut in level 1: 0 of 8 bytes present"},
        {"trailing bytes", [](Bytes& b) { b.insert(b.end(), 5, 0); }, "damaged: 5 bytes after the last level"},
        // Fewer levels announced than stored: the sizes do not add up to the file.
        {"level count too small", [](Bytes& b) { PutU32(b, 28, 2); }, "damaged: 16 bytes after the last level"},
        {"wider than stored", [](Bytes& b) { PutU32(b, 16, 16); }, "damaged: cut in level 0: 56 of 64 bytes present"},
        {"unknown FourCC", [](Bytes& b) { PutU32(b, 84, 0x5A5A5A5A); }, "unsupported: FourCC ZZZZ"},
    };
    for (const DamageCase& c : cases) {
        // A fresh file for each case, so damage does not add up.
        Bytes bytes = MakeDds(FormatBC1);
        c.damage(bytes);
        const DdsInput input("d.dds", bytes);
        EXPECT_EQ(input.Report().verdict.Text(), c.verdict) << c.what;
    }

    // What the header says before the damage is still reported.
    Bytes cut = MakeDds(FormatBC1);
    // The whole header and two bytes of level 0 remain: format and width can be reported, but no
    // level is complete enough to list.
    cut.resize(130);
    const DdsInput input("cut.dds", cut);
    EXPECT_EQ(input.Report().format, "bc1");
    EXPECT_EQ(input.Report().width, 8u);
    EXPECT_TRUE(input.Report().levels.empty());
    Bytes noSides = MakeDds(FormatBC1);
    PutU32(noSides, 4, 100);
    // A wrong header size is different: the fields after it are not relied on, and the format
    // stays empty.
    EXPECT_EQ(DdsInput("h.dds", noSides).Report().format, "");
}

}  // namespace
