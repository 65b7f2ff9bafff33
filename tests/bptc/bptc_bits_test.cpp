// The BC6H and BC7 block bit reader and writer: fields stored lowest bit
// first from bit 0 (the lowest bit of byte 0), across byte boundaries, and
// at the ends of the 128 bits.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "texconv/bptc/BptcBits.h"

namespace {

using texconv::bptc::BlockBitReader;
using texconv::bptc::BlockBitWriter;
using Block = std::array<uint8_t, 16>;

TEST(BptcBits, WriterPacksFieldsLowestBitFirst)
{
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> fields;  // value, bit count
        Block expected;
    };
    const Case cases[] = {
        // 1 | 10b << 1 | 11111b << 3 = 0xFD; then 0xABC over bits 8..19.
        {{{1, 1}, {2, 2}, {0x1F, 5}, {0xABC, 12}}, {0xFD, 0xBC, 0x0A}},
        // A 32-bit field from bit 4 spans five bytes.
        {{{0, 4}, {0x89ABCDEF, 32}}, {0xF0, 0xDE, 0xBC, 0x9A, 0x08}},
        // Bits above the count are left out.
        {{{0xFF, 3}, {0xFF, 0}, {0x100, 8}}, {0x07}},
    };
    for (const Case& c : cases) {
        Block block{};
        BlockBitWriter writer(block.data());
        for (const auto& [value, count] : c.fields) writer.Write(value, count);
        EXPECT_EQ(block, c.expected);
    }
}

TEST(BptcBits, WriterSeeksAndKeepsTheBitsAlreadySet)
{
    Block block{};
    BlockBitWriter writer(block.data());
    writer.Seek(127);
    writer.Write(1, 1);
    writer.Seek(62);
    writer.Write(0xF, 4);  // bits 62, 63 of byte 7 and 0, 1 of byte 8
    writer.Seek(0);
    writer.Write(0x5, 3);
    Block expected{};
    expected[0] = 0x05;
    expected[7] = 0xC0;
    expected[8] = 0x03;
    expected[15] = 0x80;
    EXPECT_EQ(block, expected);
}

TEST(BptcBits, ReaderTakesFieldsAcrossBytesAndSeeks)
{
    const Block block = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0,
                         0x0F, 0xED, 0xCB, 0xA9, 0x87, 0x65, 0x43, 0x21};
    BlockBitReader reader(block.data());
    EXPECT_EQ(reader.Read(4), 0x2u);
    EXPECT_EQ(reader.Read(8), 0x41u);   // the high nibble of 0x12, then the low one of 0x34
    EXPECT_EQ(reader.Read(12), 0x563u);
    EXPECT_EQ(reader.Read(0), 0u);
    EXPECT_EQ(reader.Read(1), 0u);      // bit 24: 0x78 is even
    reader.Seek(96);
    EXPECT_EQ(reader.Read(32), 0x21436587u);
    reader.Seek(127);
    EXPECT_EQ(reader.Read(1), 0u);      // 0x21's top bit
    reader.Seek(64);
    EXPECT_EQ(reader.Read(5), 0xFu);
}

TEST(BptcBits, RandomFieldsComeBackAsWritten)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::pair<uint32_t, uint32_t>> fields;
        for (uint32_t used = 0; used < 128;) {
            const uint32_t count = std::min<uint32_t>(random() % 33, 128 - used);
            const uint32_t value = count == 32 ? random() : random() & ((1u << count) - 1);
            fields.push_back({value, count});
            used += count;
        }
        Block block{};
        BlockBitWriter writer(block.data());
        for (const auto& [value, count] : fields) writer.Write(value, count);
        BlockBitReader reader(block.data());
        for (const auto& [value, count] : fields) ASSERT_EQ(reader.Read(count), value);
    }
}

}  // namespace
