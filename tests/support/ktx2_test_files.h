// KTX2 files made by the library for tests: a whole file from its levels.
#pragma once

#include <cstdint>
#include <vector>

#include "texconv/ktx2.h"

namespace ktx2test {

using Levels = std::vector<std::vector<uint8_t>>;

// The file WriteKtx2File writes for desc and levels (level i holding
// GetKtx2LevelSize(&desc, i) bytes); a failed write fails the test and
// gives an empty file.
std::vector<uint8_t> WriteKtx2Bytes(const Ktx2WriteDesc& desc, const Levels& levels);

}  // namespace ktx2test
