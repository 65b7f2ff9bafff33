// Damaged KTX2 files: each damage to a sound file gets its own verdict, and
// nothing outside the file is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ktx2_test_files.h"
#include "texconv/ktx2.h"

namespace {

using ktx2test::Get32;
using ktx2test::Get64;
using ktx2test::Put32;
using ktx2test::Put64;

// The container's fields: the index, a level's entry, the descriptor's bytes.
constexpr size_t kDfdOffset = 48, kKvdOffset = 56, kKvdSize = 60, kLevelIndex = 80;
size_t LevelOffsetField(uint32_t level) { return kLevelIndex + 24 * level; }
size_t LevelLengthField(uint32_t level) { return kLevelIndex + 24 * level + 8; }
size_t Dfd(const std::vector<uint8_t>& f, size_t byte) { return Get32(f, kDfdOffset) + byte; }
constexpr size_t kModel = 12, kTransfer = 14, kBytesPlane0 = 20;  // from the descriptor's start

// Moves the bytes from `at` on by `count` bytes (inserting zeros) and the
// levels stored there with them.
void InsertBytes(std::vector<uint8_t>& file, size_t at, size_t count, uint32_t levels)
{
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), count, 0);
    for (uint32_t level = 0; level < levels; ++level) {
        const uint64_t offset = Get64(file, LevelOffsetField(level));
        if (offset >= at) Put64(file, LevelOffsetField(level), offset + count);
    }
}

// Puts text over the first occurrence of the same number of bytes `old`.
void Replace(std::vector<uint8_t>& file, const std::string& old, const std::string& text)
{
    const auto found = std::search(file.begin(), file.end(), old.begin(), old.end());
    ASSERT_NE(found, file.end()) << old;
    std::copy(text.begin(), text.end(), found);
}

// A BC1 texture of side x side texels and a full chain (sides 8, 4, 2 for
// the default: levels of 32, 8 and 8 bytes), or an rgba8 one.
std::vector<uint8_t> SoundFile(uint32_t scheme, uint32_t side = 8, int32_t format = FormatBC1, uint32_t count = 3)
{
    Ktx2WriteDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = desc.Height = side;
    desc.FaceCount = 1;
    desc.LevelCount = count;
    desc.Format = format;
    desc.Supercompression = scheme;
    ktx2test::Levels levels;
    for (uint32_t level = 0; level < count; ++level) {
        levels.emplace_back(GetKtx2LevelSize(&desc, level), uint8_t(level));
        for (size_t i = 0; i < levels.back().size(); ++i) levels.back()[i] = uint8_t(i * 29 + level);
    }
    return ktx2test::WriteKtx2Bytes(desc, levels);
}

Ktx2Result Read(const std::vector<uint8_t>& file, Ktx2Info* info)
{
    *info = Ktx2Info{};
    info->StructSize = sizeof *info;
    return ReadKtx2Info(file.data(), file.size(), info);
}

// Where the overlapping or unused bytes of a damage are.
struct Where {
    uint32_t overlapping = 0, overlapped = 0, failedLevel = 0, overlappedLevel = 0;
    std::function<uint64_t(const std::vector<uint8_t>&)> unusedOffset;  // of the damaged file
    uint64_t unusedSize = 0;
};

// A level overlapping a part, or unused bytes from an offset of the damaged
// file on (size 0: up to the first level's start).
Where Overlap(uint32_t overlapped, uint32_t failedLevel, uint32_t overlappedLevel = 0)
{
    Where where;
    where.overlapping = KTX2_PART_LEVEL;
    where.overlapped = overlapped;
    where.failedLevel = failedLevel;
    where.overlappedLevel = overlappedLevel;
    return where;
}

Where Unused(std::function<uint64_t(const std::vector<uint8_t>&)> offset, uint64_t size)
{
    Where where;
    where.unusedOffset = std::move(offset);
    where.unusedSize = size;
    return where;
}

struct Damage {
    const char* label;
    uint32_t scheme;
    std::function<void(std::vector<uint8_t>&)> apply;
    Ktx2Result result;
    Where where = {};
};

uint64_t KeyValueEnd(const std::vector<uint8_t>& f) { return Get32(f, kKvdOffset) + Get32(f, kKvdSize); }
uint64_t LevelEnd(const std::vector<uint8_t>& f, uint32_t level)
{
    return Get64(f, LevelOffsetField(level)) + Get64(f, LevelLengthField(level));
}

// A KTX 1 file's start: its identifier, endianness word and an RGBA8 header.
std::vector<uint8_t> Ktx1File()
{
    std::vector<uint8_t> file = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    file.resize(64 + 4 + 16);
    Put32(file, 12, 0x04030201);
    Put32(file, 28, 0x8058);  // GL_RGBA8
    Put32(file, 36, 2);       // 2x2
    Put32(file, 40, 2);
    Put32(file, 52, 1);       // one face, one level
    Put32(file, 56, 1);
    Put32(file, 64, 16);
    return file;
}

TEST(Ktx2DamagedFiles, EachDamageHasItsVerdict)
{
    const uint32_t none = KTX2_SUPERCOMPRESSION_NONE, zstd = KTX2_SUPERCOMPRESSION_ZSTD;
    const uint32_t header = KTX2_PART_HEADER, descriptor = KTX2_PART_DESCRIPTOR, keys = KTX2_PART_KEY_VALUES,
                   level = KTX2_PART_LEVEL;
    const Damage damages[] = {
        {"sound", none, [](auto&) {}, Ktx2Ok},
        {"sound, Zstandard", zstd, [](auto&) {}, Ktx2Ok},
        {"empty", none, [](auto& f) { f.clear(); }, Ktx2NotKtx2},
        {"another identifier", none, [](auto& f) { f[5] = '1'; }, Ktx2NotKtx2},
        {"KTX 1", none, [](auto& f) { f = Ktx1File(); }, Ktx2Ktx1},
        {"cut in the header", none, [](auto& f) { f.resize(60); }, Ktx2Truncated},
        {"cut in the level index", none, [](auto& f) { f.resize(100); }, Ktx2Truncated},
        {"20 levels in a short file", none,
         [](auto& f) {
             Put32(f, 40, 20);
             f.resize(300);
         },
         Ktx2Truncated},
        {"width 0", none, [](auto& f) { Put32(f, 20, 0); }, Ktx2DamagedHeader},
        {"five faces", none, [](auto& f) { Put32(f, 36, 5); }, Ktx2DamagedHeader},
        {"40 levels", none, [](auto& f) { Put32(f, 40, 40); }, Ktx2DamagedHeader},
        {"5 levels of an 8x8 texture", none, [](auto& f) { Put32(f, 40, 5); }, Ktx2DamagedHeader},
        {"unknown vkFormat", none, [](auto& f) { Put32(f, 12, 1000); }, Ktx2UnsupportedFormat},
        {"no vkFormat, an RGB model", none, [](auto& f) { Put32(f, 12, 0); }, Ktx2UnsupportedFormat},
        {"wrong type size", none, [](auto& f) { Put32(f, 16, 4); }, Ktx2DamagedHeader},
        {"BasisLZ (ETC1S)", none, [](auto& f) { Put32(f, 44, 1); }, Ktx2BasisUniversal},
        {"UASTC: no vkFormat, colour model 166", zstd,
         [](auto& f) {
             Put32(f, 12, 0);
             f[Dfd(f, kModel)] = 166;
         },
         Ktx2BasisUniversal},
        {"ZLIB", none, [](auto& f) { Put32(f, 44, 3); }, Ktx2UnsupportedSupercompression},
        {"descriptor beyond the file", none, [](auto& f) { Put32(f, 48, 0xFFFFFF00u); }, Ktx2DamagedDescriptor},
        {"descriptor length 0", none, [](auto& f) { Put32(f, 52, 0); }, Ktx2DamagedDescriptor},
        {"descriptor total size wrong", none, [](auto& f) { Put32(f, Get32(f, 48), 12); }, Ktx2DamagedDescriptor},
        {"descriptor block larger than the descriptor", none,
         [](auto& f) { f[Get32(f, 48) + 10] = 200; }, Ktx2DamagedDescriptor},
        {"another colour model", none, [](auto& f) { f[Dfd(f, kModel)] = 130; }, Ktx2DamagedDescriptor},
        {"plane bytes 0 in levels stored plainly", none, [](auto& f) { f[Dfd(f, kBytesPlane0)] = 0; },
         Ktx2DamagedDescriptor},
        {"plane bytes of another block", none, [](auto& f) { f[Dfd(f, kBytesPlane0)] = 16; },
         Ktx2DamagedDescriptor},
        {"plane bytes kept in supercompressed levels", zstd, [](auto& f) { f[Dfd(f, kBytesPlane0)] = 8; }, Ktx2Ok},
        {"transfer function 12 (DCI-P3)", none, [](auto& f) { f[Dfd(f, kTransfer)] = 12; }, Ktx2DamagedDescriptor},
        {"sRGB transfer for a linear vkFormat", none, [](auto& f) { f[Dfd(f, kTransfer)] = 2; },
         Ktx2DamagedDescriptor},
        {"sRGB vkFormat, linear transfer", none, [](auto& f) { Put32(f, 12, 132); }, Ktx2DamagedDescriptor},
        {"texconv.format naming another format", none,
         [](auto& f) { Replace(f, std::string("texconv.format\0bc1", 18), std::string("texconv.format\0bc4", 18)); },
         Ktx2FormatKeyMismatch},
        {"key/value data beyond the file", none, [](auto& f) { Put32(f, 60, 0x7FFFFFFFu); }, Ktx2DamagedKeyValues},
        {"key/value entry longer than the data", none,
         [](auto& f) { Put32(f, Get32(f, 56), 5000); }, Ktx2DamagedKeyValues},
        {"key without its NUL", none,
         [](auto& f) {
             const uint32_t at = Get32(f, 56);
             Put32(f, at, 3);
         },
         Ktx2DamagedKeyValues},
        {"level beyond the file", none, [](auto& f) { Put64(f, 80, uint64_t{1} << 40); }, Ktx2DamagedLevel},
        {"level offset and length wrapping", none,
         [](auto& f) { Put64(f, 80 + 8, ~uint64_t{0} - 4); }, Ktx2DamagedLevel},
        {"level of the wrong length", none, [](auto& f) { Put64(f, 80 + 24 + 8, 16); }, Ktx2DamagedLevel},
        {"level not aligned", none, [](auto& f) { Put64(f, 80 + 48, Get32(f, 80 + 48) + 4); }, Ktx2DamagedLevel},
        {"file cut in the largest level", none, [](auto& f) { f.resize(f.size() - 1); }, Ktx2DamagedLevel},
        {"compressed level of the wrong size", zstd, [](auto& f) { Put64(f, 80 + 16, 64); }, Ktx2DamagedLevel},
        {"level 0 at offset 0, over the header", none, [](auto& f) { Put64(f, LevelOffsetField(0), 0); },
         Ktx2OverlappingParts, Overlap(header, 0)},
        {"level 1 over the descriptor", none,
         [](auto& f) { Put64(f, LevelOffsetField(1), Get32(f, kDfdOffset)); }, Ktx2OverlappingParts,
         Overlap(descriptor, 1)},
        {"level 2 over the key/value data", none,
         [](auto& f) { Put64(f, LevelOffsetField(2), (Get32(f, kKvdOffset) + 15) / 8 * 8); }, Ktx2OverlappingParts,
         Overlap(keys, 2)},
        {"two levels at one offset", none,
         [](auto& f) { Put64(f, LevelOffsetField(2), Get64(f, LevelOffsetField(1))); }, Ktx2OverlappingParts,
         Overlap(level, 2, 1)},
        {"a level inside another", none,
         [](auto& f) { Put64(f, LevelOffsetField(2), Get64(f, LevelOffsetField(0)) + 8); }, Ktx2OverlappingParts,
         Overlap(level, 2, 0)},
        {"Zstandard levels overlapping", zstd,
         [](auto& f) { Put64(f, LevelOffsetField(1), Get64(f, LevelOffsetField(1)) - 1); }, Ktx2OverlappingParts,
         Overlap(level, 1, 2)},
        {"4 bytes after the last level", none, [](auto& f) { f.insert(f.end(), 4, 0); }, Ktx2TrailingBytes,
         Unused([](const auto& f) { return f.size() - 4; }, 4)},
        {"a byte after the last Zstandard level", zstd, [](auto& f) { f.push_back(0); }, Ktx2TrailingBytes,
         Unused([](const auto& f) { return f.size() - 1; }, 1)},
        {"8 unused bytes before the levels", none,
         [](auto& f) { InsertBytes(f, Get64(f, LevelOffsetField(2)), 8, 3); }, Ktx2UnusedBytes,
         Unused(KeyValueEnd, 0)},
        {"a byte between two Zstandard levels (no padding there)", zstd,
         [](auto& f) { InsertBytes(f, Get64(f, LevelOffsetField(1)), 1, 3); }, Ktx2UnusedBytes,
         Unused([](const auto& f) { return LevelEnd(f, 2); }, 1)},
    };
    for (const Damage& damage : damages) {
        std::vector<uint8_t> file = SoundFile(damage.scheme);
        damage.apply(file);
        // The file alone in its own allocation, so that the sanitizers see any read past it.
        std::vector<uint8_t> exact(file);
        Ktx2Info info;
        EXPECT_EQ(Read(exact, &info), damage.result) << damage.label;
        const Where& where = damage.where;
        if (damage.result == Ktx2OverlappingParts) {
            EXPECT_EQ(info.OverlappingPart, where.overlapping) << damage.label;
            EXPECT_EQ(info.OverlappedPart, where.overlapped) << damage.label;
            EXPECT_EQ(info.FailedLevel, where.failedLevel) << damage.label;
            EXPECT_EQ(info.OverlappedLevel, where.overlappedLevel) << damage.label;
        }
        if (where.unusedOffset) {
            const uint64_t offset = where.unusedOffset(exact);
            EXPECT_EQ(info.UnusedOffset, offset) << damage.label;
            // Unused bytes inside the file reach the next part's start.
            const uint64_t size = where.unusedSize != 0 ? where.unusedSize : Get64(exact, LevelOffsetField(2)) - offset;
            EXPECT_EQ(info.UnusedSize, size) << damage.label;
            EXPECT_GT(size, 0u) << damage.label;
        }
    }
}

// Padding up to a level's alignment is no damage, whatever the parts before
// it leave: rgba16 levels start at multiples of 8, BC3 ones at multiples of 16.
TEST(Ktx2DamagedFiles, AlignmentPaddingIsNoDamage)
{
    for (int32_t format : {FormatRGBA16, FormatBC3, FormatBC1}) {
        for (uint32_t side : {1u, 3u, 8u}) {
            const std::vector<uint8_t> file = SoundFile(KTX2_SUPERCOMPRESSION_NONE, side, format, 1);
            Ktx2Info info;
            ASSERT_EQ(Read(file, &info), Ktx2Ok) << format << " side " << side;
            // Some of these files pad before their level.
            EXPECT_EQ(info.Levels[0].Offset % (format == FormatRGBA16 ? 8 : format == FormatBC3 ? 16 : 8), 0u);
        }
    }
}

// The frame of level 0 of a one-level BC1 file of the given side, Zstandard-compressed.
std::vector<uint8_t> Frame(uint32_t side)
{
    const std::vector<uint8_t> file = SoundFile(KTX2_SUPERCOMPRESSION_ZSTD, side, FormatBC1, 1);
    const uint64_t offset = Get64(file, LevelOffsetField(0)), length = Get64(file, LevelLengthField(0));
    return std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(offset),
                                file.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// Puts another stored level 0 at the end of a one-level file.
void ReplaceLastLevel(std::vector<uint8_t>& file, const std::vector<uint8_t>& stored)
{
    file.resize(Get64(file, LevelOffsetField(0)));
    file.insert(file.end(), stored.begin(), stored.end());
    Put64(file, LevelLengthField(0), stored.size());
}

// Supercompressed levels whose index is sound but whose data does not give
// the level: ReadKtx2Info cannot tell without inflating, CheckKtx2Level
// inflates the whole level and tells, ReadKtx2Level fails, and ReadKtx2Image
// of the level's only image fails too (its end is the level's end). A level
// of several images that goes on too long still gives its first image, and
// refuses its last.
TEST(Ktx2DamagedFiles, CompressedLevelsThatDoNotInflateAsDeclared)
{
    const struct {
        const char* label;
        std::function<std::vector<uint8_t>()> make;
        Ktx2Result image;
    } cases[] = {
        {"garbage",
         [] {
             std::vector<uint8_t> f = SoundFile(KTX2_SUPERCOMPRESSION_ZSTD, 16, FormatBC1, 1);
             for (uint64_t i = Get64(f, LevelOffsetField(0)); i < f.size(); ++i) f[i] ^= 0x5A;
             return f;
         },
         Ktx2DamagedLevel},
        {"inflates beyond its size (a bomb)",
         [] {
             std::vector<uint8_t> f = SoundFile(KTX2_SUPERCOMPRESSION_ZSTD, 16, FormatBC1, 1);
             ReplaceLastLevel(f, Frame(64));
             return f;
         },
         Ktx2DamagedLevel},
        {"inflates short of its size",
         [] {
             std::vector<uint8_t> f = SoundFile(KTX2_SUPERCOMPRESSION_ZSTD, 16, FormatBC1, 1);
             ReplaceLastLevel(f, Frame(8));
             return f;
         },
         Ktx2DamagedLevel},
        {"bytes after the frame",
         [] {
             std::vector<uint8_t> f = SoundFile(KTX2_SUPERCOMPRESSION_ZSTD, 16, FormatBC1, 1);
             std::vector<uint8_t> stored = Frame(16);
             stored.insert(stored.end(), {1, 2, 3});
             ReplaceLastLevel(f, stored);
             return f;
         },
         Ktx2DamagedLevel},
        {"scheme 2 over levels stored plainly",
         [] {
             std::vector<uint8_t> f = SoundFile(KTX2_SUPERCOMPRESSION_NONE, 16, FormatRGBA8, 1);
             Put32(f, 44, KTX2_SUPERCOMPRESSION_ZSTD);
             return f;
         },
         Ktx2DamagedLevel},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = c.make();
        Ktx2Info info;
        ASSERT_EQ(Read(file, &info), Ktx2Ok) << c.label;
        EXPECT_EQ(CheckKtx2Level(&info, file.data(), file.size(), 0), Ktx2DamagedLevel) << c.label;
        std::vector<uint8_t> level(info.Levels[0].Size);
        EXPECT_EQ(ReadKtx2Level(&info, file.data(), file.size(), 0, level.data(), level.size()), Ktx2DamagedLevel)
            << c.label;
        EXPECT_EQ(ReadKtx2Image(&info, file.data(), file.size(), 0, 0, 0, 0, level.data(), level.size()), c.image)
            << c.label;
    }
    // An array of two 16x16 layers (128 bytes each) whose level inflates to
    // 2048 bytes: the first layer is there, the last is where the frame
    // should end and does not.
    Ktx2WriteDesc array{};
    array.StructSize = sizeof array;
    array.Width = array.Height = 16;
    array.LayerCount = 2;
    array.FaceCount = 1;
    array.LevelCount = 1;
    array.Format = FormatBC1;
    array.Supercompression = KTX2_SUPERCOMPRESSION_ZSTD;
    std::vector<uint8_t> bomb = ktx2test::WriteKtx2Bytes(array, {std::vector<uint8_t>(256, 7)});
    ReplaceLastLevel(bomb, Frame(64));
    Ktx2Info arrayInfo;
    ASSERT_EQ(Read(bomb, &arrayInfo), Ktx2Ok);
    std::vector<uint8_t> layer(128);
    EXPECT_EQ(ReadKtx2Image(&arrayInfo, bomb.data(), bomb.size(), 0, 0, 0, 0, layer.data(), layer.size()), Ktx2Ok);
    EXPECT_EQ(ReadKtx2Image(&arrayInfo, bomb.data(), bomb.size(), 0, 1, 0, 0, layer.data(), layer.size()),
              Ktx2DamagedLevel);

    // The sound file, for comparison.
    const std::vector<uint8_t> file = SoundFile(KTX2_SUPERCOMPRESSION_ZSTD, 16, FormatBC1, 1);
    Ktx2Info info;
    ASSERT_EQ(Read(file, &info), Ktx2Ok);
    EXPECT_EQ(CheckKtx2Level(&info, file.data(), file.size(), 0), Ktx2Ok);
}

TEST(Ktx2DamagedFiles, ReadersRefuseWhatTheLevelCannotGive)
{
    const std::vector<uint8_t> file = SoundFile(KTX2_SUPERCOMPRESSION_ZSTD);
    Ktx2Info info;
    ASSERT_EQ(Read(file, &info), Ktx2Ok);
    std::vector<uint8_t> target(info.Levels[0].Size);
    EXPECT_EQ(ReadKtx2Level(&info, file.data(), file.size(), 0, target.data(), target.size() - 1), Ktx2BadArgument);
    EXPECT_EQ(ReadKtx2Level(&info, file.data(), file.size(), 3, target.data(), target.size()), Ktx2BadArgument);
    EXPECT_EQ(ReadKtx2Image(&info, file.data(), file.size(), 3, 0, 0, 0, target.data(), target.size()),
              Ktx2BadArgument);
    EXPECT_EQ(CheckKtx2Level(&info, file.data(), file.size(), 3), Ktx2BadArgument);
    // A file shorter than the one parsed.
    EXPECT_EQ(ReadKtx2Image(&info, file.data(), file.size() - 1, 0, 0, 0, 0, target.data(), target.size()),
              Ktx2BadArgument);
}

}  // namespace
