// KTX2 files made by the library for tests: a whole file from its levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dds_test_files.h"
#include "texconv/dds.h"
#include "texconv/ktx2.h"

namespace ktx2test {

using Levels = std::vector<std::vector<uint8_t>>;

// The file WriteKtx2File writes for desc and levels (level i holding
// GetKtx2LevelSize(&desc, i) bytes); a failed write fails the test and
// gives an empty file.
std::vector<uint8_t> WriteKtx2Bytes(const Ktx2WriteDesc& desc, const Levels& levels);

// The KTX2 file of a texture made for the DDS tests: each level holds its
// layers, each layer its faces, each face its slices (the KTX 2.0 order),
// written by the library's KTX2 writer.
std::vector<uint8_t> KindTextureKtx2Bytes(const ddstest::KindTexture& texture);

// Little-endian fields of a file in memory, for damaging it.
void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value);
void Put64(std::vector<uint8_t>& file, size_t at, uint64_t value);
uint32_t Get32(const std::vector<uint8_t>& file, size_t at);
uint64_t Get64(const std::vector<uint8_t>& file, size_t at);

}  // namespace ktx2test
