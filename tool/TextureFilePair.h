// The two output files of a run: <base>.mbu (uncompressed 24-bit RGB levels)
// and <base>.mbc (BC1 levels), sharing one header.
//
// Layout of each file, all fields unsigned 32-bit little-endian:
//   header  "MBAK", 1, width, height, level count, 1
//   record  content code (1 in .mbu, 0 in .mbc), data offset 32
//   then per level, largest first: data size, data
#pragma once

#include <cstdint>
#include <string>

#include "OutputFile.h"

class TextureFilePair {
public:
    // Creates both files (temporarily named until Commit). Fatal on failure.
    TextureFilePair(const char* programName, const std::string& baseName);

    // Header of both files, then the record of both.
    void WriteHeaders(uint32_t width, uint32_t height, uint32_t levelCount);

    void WriteUncompressedSize(uint32_t size);
    void WriteUncompressedBytes(const uint8_t* data, size_t size);
    void WriteCompressedLevel(const uint8_t* data, uint32_t size);

    // Closes both files (their data on disk) and puts them in place under
    // their final names, holding an exclusive lock on their directory.
    void Commit();

private:
    OutputFile uncompressed;
    OutputFile compressed;
};
