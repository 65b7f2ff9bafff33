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

}  // namespace ktx2test
