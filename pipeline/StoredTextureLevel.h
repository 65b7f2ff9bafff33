// Levels of the texture files texconv reads itself rather than through
// FreeImage: DDS files, KTX2 files and mipbake's .mbu and .mbc files, told
// apart by their first bytes ("DDS ", "\xABKTX", "MBAK").
#pragma once

#include <cstdint>
#include <string>

#include "BitmapRows.h"

// The kind of stored texture a file is, by its first bytes; a file that
// starts like none of them is taken for a (damaged) DDS file.
enum class StoredKind { Dds, Mipbake, Ktx2 };
StoredKind KindOfFile(const std::string& path);

// Whether these first four bytes of a file start a DDS, KTX2 or mipbake file.
bool IsStoredTextureMagic(const char magic[4]);

// A decoded level and what the file stores it as.
struct StoredTextureLevel {
    OwnedTexture texture;
    int32_t storedFormat = FormatRGBA8;  // the TextureFormat of the file's data
    bool storesAlpha = true;             // false for data stored without alpha (X8R8G8B8, mipbake's files)
};

// Level `level` of the file decoded without loss (for KTX2 files its first
// image): FormatRGBA16 or FormatRGBAFloat for DDS and KTX2 files of those
// formats, FormatRGBA8 for every other file. A file starting with neither magic is taken
// for a damaged DDS file. InputFailure when the file cannot be read or has no
// such level ("has no level <n> (levels 0 to <m>)").
StoredTextureLevel DecodeStoredTextureLevel(const std::string& path, uint32_t level);

// The levels of the file (for KTX2 files, of its first image); InputFailure
// when the file cannot be read.
uint32_t StoredTextureLevelCount(const std::string& path);
