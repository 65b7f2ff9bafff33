// Reader of mipbake's output files (.mbu: 24-bit RGB levels, .mbc: BC1
// levels). Every field is checked against the bytes actually present, so a
// cut or forged file is described, never read past.
//
// Layout, all fields unsigned 32-bit little-endian:
//   header  "MBAK", 1, width, height, level count, 1
//   record  content code (1 = RGB, 0 = BC1), data offset 32
//   then per level, largest first: data size, data
// Level i is width >> i by height >> i pixels; rows (RGB) and block rows
// (BC1) are stored bottom-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "StructureVerdict.h"

enum class MipbakeContent { Rgb, Bc1, Unknown };

struct MipbakeLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t offset = 0;  // where the level's data starts in the file
    uint64_t size = 0;    // bytes the level holds (its size field when that is right)
};

struct MipbakeFile {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levelCount = 0;  // as announced by the header
    uint32_t contentCode = 0;
    MipbakeContent content = MipbakeContent::Unknown;
    // The levels whose size field and data are complete, largest first.
    std::vector<MipbakeLevel> levels;
    StructureVerdict verdict;
};

// Bytes a level of these sides takes in a file of this content.
uint64_t MipbakeLevelSize(MipbakeContent content, uint32_t width, uint32_t height);

MipbakeFile ReadMipbakeFile(const uint8_t* data, size_t size);
