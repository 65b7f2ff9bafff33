// The .astc file header: writing it, and checking a file against it.
#include <cstddef>
#include <cstring>

#include "texconv/astc/AstcFootprint.h"
#include "texconv/astcfile.h"

namespace texconv {
namespace {

struct Footprint3d {
    uint8_t x, y, z;
};

// The volume footprints of the format; the 2D ones are the library's own.
constexpr Footprint3d kVolumeFootprints[] = {{3, 3, 3}, {4, 3, 3}, {4, 4, 3}, {4, 4, 4}, {5, 4, 4},
                                             {5, 5, 4}, {5, 5, 5}, {6, 5, 5}, {6, 6, 5}, {6, 6, 6}};

bool IsFootprint(uint32_t x, uint32_t y, uint32_t z)
{
    if (z == 1) return FindAstcFormat(x, y, AstcLdr) >= 0;
    for (const Footprint3d& f : kVolumeFootprints) {
        if (f.x == x && f.y == y && f.z == z) return true;
    }
    return false;
}

uint32_t Read24(const uint8_t* p) { return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16); }

void Write24(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
}

uint64_t BlocksAlong(uint32_t side, uint32_t block) { return (uint64_t{side} + block - 1) / block; }

void Clear(AstcFileInfo* info)
{
    std::memset(info, 0, sizeof *info);
    info->StructSize = sizeof *info;
    info->Format = -1;
}

}  // namespace
}  // namespace texconv

using namespace texconv;

extern "C" const char* GetAstcFileResultMessage(int32_t result)
{
    switch (result) {
    case AstcFileOk: return "no error";
    case AstcFileBadArgument: return "bad argument (null pointer, wrong structure size or buffer too small)";
    case AstcFileBadFormat: return "not an ASTC format";
    case AstcFileBadSize: return "a side is 0 or does not fit in 24 bits";
    case AstcFileTruncated: return "the file ends before its last block";
    case AstcFileNotAstc: return "not an .astc file (no 0x5CA1AB13 magic)";
    case AstcFileBadFootprint: return "the block dimensions are no ASTC footprint";
    case AstcFileZeroSide: return "the header gives a side of 0";
    case AstcFileTrailingData: return "data follows the last block";
    default: return "unknown result";
    }
}

extern "C" AstcFileResult WriteAstcFileHeader(int32_t format, uint32_t width, uint32_t height, uint8_t* buffer,
                                              uint32_t bufferSize)
{
    if (buffer == nullptr || bufferSize < ASTC_FILE_HEADER_SIZE) return AstcFileBadArgument;
    uint32_t blockWidth = 0;
    uint32_t blockHeight = 0;
    if (!GetAstcFootprint(format, &blockWidth, &blockHeight, nullptr)) return AstcFileBadFormat;
    if (width == 0 || height == 0 || width > ASTC_FILE_MAX_SIDE || height > ASTC_FILE_MAX_SIDE)
        return AstcFileBadSize;
    for (int i = 0; i < 4; ++i) buffer[i] = static_cast<uint8_t>(ASTC_FILE_MAGIC >> (8 * i));
    buffer[4] = static_cast<uint8_t>(blockWidth);
    buffer[5] = static_cast<uint8_t>(blockHeight);
    buffer[6] = 1;
    Write24(buffer + 7, width);
    Write24(buffer + 10, height);
    Write24(buffer + 13, 1);
    return AstcFileOk;
}

extern "C" AstcFileResult ReadAstcFileInfo(const uint8_t* data, uint64_t size, AstcFileInfo* info)
{
    if (info == nullptr || info->StructSize != sizeof(AstcFileInfo)) return AstcFileBadArgument;
    Clear(info);
    if (size == 0) return AstcFileTruncated;
    if (data == nullptr) return AstcFileBadArgument;
    // As much of the magic as the file holds must match; then the header must be whole.
    const uint8_t magic[4] = {0x13, 0xAB, 0xA1, 0x5C};
    if (std::memcmp(data, magic, size < 4 ? static_cast<size_t>(size) : 4) != 0) return AstcFileNotAstc;
    if (size < ASTC_FILE_HEADER_SIZE) return AstcFileTruncated;
    const uint32_t blockX = data[4], blockY = data[5], blockZ = data[6];
    if (!IsFootprint(blockX, blockY, blockZ)) return AstcFileBadFootprint;
    const uint32_t width = Read24(data + 7), height = Read24(data + 10), depth = Read24(data + 13);
    if (width == 0 || height == 0 || depth == 0) return AstcFileZeroSide;

    // At most 2^48 blocks per slice, so the products below are checked by
    // division against what the file holds instead of being formed.
    const uint64_t slice = BlocksAlong(width, blockX) * BlocksAlong(height, blockY);
    const uint64_t slices = BlocksAlong(depth, blockZ);
    const uint64_t blocksInFile = (size - ASTC_FILE_HEADER_SIZE) / 16;
    if (slices > blocksInFile / slice) return AstcFileTruncated;
    const uint64_t dataSize = slice * slices * 16;

    info->BlockWidth = blockX;
    info->BlockHeight = blockY;
    info->BlockDepth = blockZ;
    info->Width = width;
    info->Height = height;
    info->Depth = depth;
    info->Format = blockZ == 1 && depth == 1 ? FindAstcFormat(blockX, blockY, AstcLdr) : -1;
    info->DataOffset = ASTC_FILE_HEADER_SIZE;
    info->DataSize = dataSize;
    info->TrailingSize = size - ASTC_FILE_HEADER_SIZE - dataSize;
    return info->TrailingSize != 0 ? AstcFileTrailingData : AstcFileOk;
}
