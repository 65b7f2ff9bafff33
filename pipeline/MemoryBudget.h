// How much memory one conversion may take, and the words that refuse one
// that would take more, before its buffers are allocated.
#pragma once

#include <cstdint>
#include <string>

#include "texconv/texconv.h"

// The most bytes one conversion's buffers may hold at once: 16 GiB, four
// times what one read of a texture file may take (kReadBudget): room for one
// 16384x16384 8-bit image with its filtered levels, but not for the dozens of
// gigabytes a few megabytes of Zstandard data can declare as an array.
constexpr uint64_t kConversionBudget = uint64_t{16} << 30;

// "1.5 GiB (1610612736 bytes)"
std::string MemorySizeText(uint64_t bytes);

// Throws InputFailure "<what> needs <bytes> of memory, more than the
// <budget> <user> may use" when bytes exceeds budget.
void CheckMemoryBudget(uint64_t bytes, uint64_t budget, const std::string& what, const std::string& user);

// The shape of a conversion of `images` images of width x height, decoded as
// heldFormat (FormatRGBA8, FormatRGBA16 or FormatRGBAFloat), into a chain of
// `levels` levels of targetFormat (levels 0: the full chain).
struct ConversionShape {
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t images = 1;
    int32_t heldFormat = FormatRGBA8;
    int32_t targetFormat = FormatRGBA8;
    uint32_t levels = 0;
    bool zstdKtx2Output = false;  // a Zstandard KTX2 file, built whole in memory
};

// What the conversion's buffers come to: every decoded image held, the
// working copies of the image being encoded (its top-down copy and, when
// smaller levels are filtered, a float copy of 16 bytes a pixel and the
// rescales' results and intermediates, at most 4/3 of that copy), and the
// encoded levels of every image, three times for a Zstandard KTX2 file (its
// writer gathers each level's images and builds the file in memory; other
// files are written from the levels as they are).
uint64_t ConversionBytes(const ConversionShape& shape);

// InputFailure, naming both sizes, when ConversionBytes(shape) exceeds kConversionBudget.
void CheckConversionBudget(const ConversionShape& shape);
