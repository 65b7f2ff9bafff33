// Damaged KTX2 files: each damage to a sound file gets its own verdict, and
// nothing outside the file is read.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ktx2_test_files.h"
#include "texconv/ktx2.h"

namespace {

void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(value >> (8 * i));
}

void Put64(std::vector<uint8_t>& file, size_t at, uint64_t value)
{
    Put32(file, at, uint32_t(value));
    Put32(file, at + 4, uint32_t(value >> 32));
}

uint32_t Get32(const std::vector<uint8_t>& file, size_t at)
{
    return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
           uint32_t(file[at + 3]) << 24;
}

// An 8x8 BC1 texture of 3 levels.
std::vector<uint8_t> SoundFile(uint32_t scheme)
{
    Ktx2WriteDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = desc.Height = 8;
    desc.FaceCount = 1;
    desc.LevelCount = 3;
    desc.Format = FormatBC1;
    desc.Supercompression = scheme;
    ktx2test::Levels levels;
    for (uint32_t level = 0; level < 3; ++level) levels.emplace_back(GetKtx2LevelSize(&desc, level), uint8_t(level));
    return ktx2test::WriteKtx2Bytes(desc, levels);
}

Ktx2Result Read(const std::vector<uint8_t>& file, Ktx2Info* info)
{
    *info = Ktx2Info{};
    info->StructSize = sizeof *info;
    return ReadKtx2Info(file.data(), file.size(), info);
}

struct Damage {
    const char* label;
    uint32_t scheme;
    std::function<void(std::vector<uint8_t>&)> apply;
    Ktx2Result result;
};

TEST(Ktx2DamagedFiles, EachDamageHasItsVerdict)
{
    const uint32_t none = KTX2_SUPERCOMPRESSION_NONE, zstd = KTX2_SUPERCOMPRESSION_ZSTD;
    const Damage damages[] = {
        {"empty", none, [](auto& f) { f.clear(); }, Ktx2NotKtx2},
        {"another identifier", none, [](auto& f) { f[5] = '1'; }, Ktx2NotKtx2},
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
        {"wrong type size", none, [](auto& f) { Put32(f, 16, 4); }, Ktx2DamagedHeader},
        {"BasisLZ", none, [](auto& f) { Put32(f, 44, 1); }, Ktx2UnsupportedSupercompression},
        {"descriptor beyond the file", none, [](auto& f) { Put32(f, 48, 0xFFFFFF00u); }, Ktx2DamagedDescriptor},
        {"descriptor length 0", none, [](auto& f) { Put32(f, 52, 0); }, Ktx2DamagedDescriptor},
        {"descriptor total size wrong", none, [](auto& f) { Put32(f, Get32(f, 48), 12); }, Ktx2DamagedDescriptor},
        {"descriptor block larger than the descriptor", none,
         [](auto& f) { f[Get32(f, 48) + 10] = 200; }, Ktx2DamagedDescriptor},
        {"another colour model", none, [](auto& f) { f[Get32(f, 48) + 12] = 130; }, Ktx2DamagedDescriptor},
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
    };
    for (const Damage& damage : damages) {
        std::vector<uint8_t> file = SoundFile(damage.scheme);
        damage.apply(file);
        // The file alone in its own allocation, so that the sanitizers see any read past it.
        std::vector<uint8_t> exact(file);
        Ktx2Info info;
        EXPECT_EQ(Read(exact, &info), damage.result) << damage.label;
    }
}

TEST(Ktx2DamagedFiles, AGarbledCompressedLevelFailsWhenRead)
{
    std::vector<uint8_t> file = SoundFile(KTX2_SUPERCOMPRESSION_ZSTD);
    Ktx2Info info;
    ASSERT_EQ(Read(file, &info), Ktx2Ok);
    const Ktx2LevelInfo& level = info.Levels[0];
    for (uint64_t i = 0; i < level.StoredSize; ++i) file[level.Offset + i] ^= 0x5A;
    std::vector<uint8_t> target(level.Size);
    EXPECT_EQ(ReadKtx2Level(&info, file.data(), file.size(), 0, target.data(), target.size()), Ktx2DamagedLevel);
    EXPECT_EQ(ReadKtx2Level(&info, file.data(), file.size(), 0, target.data(), target.size() - 1), Ktx2BadArgument);
    EXPECT_EQ(ReadKtx2Level(&info, file.data(), file.size(), 3, target.data(), target.size()), Ktx2BadArgument);
}

}  // namespace
