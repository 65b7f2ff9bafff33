#include "ktx2_test_files.h"

#include <gtest/gtest.h>

namespace ktx2test {

std::vector<uint8_t> WriteKtx2Bytes(const Ktx2WriteDesc& desc, const Levels& levels)
{
    std::vector<const uint8_t*> pointers;
    for (const auto& level : levels) pointers.push_back(level.data());
    std::vector<uint8_t> file(GetKtx2FileBound(&desc));
    uint64_t size = 0;
    EXPECT_EQ(WriteKtx2File(&desc, pointers.data(), file.data(), file.size(), &size), Ktx2Ok);
    file.resize(size);
    return file;
}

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

uint64_t Get64(const std::vector<uint8_t>& file, size_t at) { return Get32(file, at) | uint64_t{Get32(file, at + 4)} << 32; }

}  // namespace ktx2test
