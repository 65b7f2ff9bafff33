// The rules every read of a KTX2 file follows, whichever front end asks:
// how far a supercompressed level may inflate, how much memory one read may
// take, and the words that name what is wrong with a damaged file.
#pragma once

#include <cstdint>
#include <string>

#include "texconv/ktx2.h"

// False for a supercompressed level that would inflate beyond what real
// textures, even of one colour, reach (64 MiB plus 1024 times its stored
// bytes): a few compressed bytes can declare gigabytes.
bool InflatesPlausibly(const Ktx2Info& info, const Ktx2LevelInfo& level);

// The most bytes one read of a texture file may allocate for its pixels (the
// stored image and its decoded copy): 4 GiB, more than any single image
// within the side limit needs but for 16384-pixel float squares, far less
// than the whole levels a few megabytes of Zstandard data can declare.
constexpr uint64_t kReadBudget = uint64_t{4} << 30;

// Throws InputFailure, naming both sizes, when reading `what` (e.g. "level 0
// of the KTX2 file") needs more than kReadBudget bytes.
void CheckReadBudget(uint64_t bytes, const std::string& what);

// What is wrong with a file ReadKtx2Info refused, in words that name the
// part at fault ("level 0 overlaps the header", "4 bytes after the last
// level"); the result's message where there is no more to say.
std::string Ktx2ProblemText(Ktx2Result result, const Ktx2Info& info, const uint8_t* data, uint64_t size);

// Bytes of one image (one slice of one face of one layer) of a level.
uint64_t Ktx2ImageSize(const Ktx2Info& info, uint32_t level);
