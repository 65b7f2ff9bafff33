#include "texconv/buffers/BlockBuffer.h"

#include <cstddef>
#include <cstring>

namespace texconv {
namespace {

// The block sizes in use get copies of constant length.
void CopyWords(void* to, const void* from, uint32_t count)
{
    switch (count) {
    case 2: std::memcpy(to, from, 8); break;
    case 4: std::memcpy(to, from, 16); break;
    default: std::memcpy(to, from, size_t{count} * 4); break;
    }
}

}  // namespace

BlockBuffer::BlockBuffer(uint32_t blockWidth, uint32_t blockHeight, uint32_t bitsPerPixel, uint32_t width,
                         uint32_t height, uint32_t pitch, uint8_t* data)
    : PixelBuffer(width, height, pitch, data),
      blockBytes(0),
      blockWidth(blockWidth),
      blockHeight(blockHeight),
      bitsPerPixel(bitsPerPixel)
{
    const uint64_t bytes = uint64_t{blockWidth} * blockHeight * bitsPerPixel / 8;
    if (blockWidth == 0 || blockHeight == 0 || bytes > UINT32_MAX) {
        this->data = nullptr;  // no usable layout; memory handed in is not ours to free
        return;
    }
    blockBytes = static_cast<uint32_t>(bytes);
    const uint64_t blocksAcross = (uint64_t{width} + blockWidth - 1) / blockWidth;
    const uint64_t blocksDown = (uint64_t{height} + blockHeight - 1) / blockHeight;
    const uint64_t packedPitch = blocksAcross * blockBytes;
    SetUpMemory(pitch < packedPitch ? packedPitch : pitch, blocksDown);
}

int32_t BlockBuffer::GetStorageKind()
{
    switch (bitsPerPixel) {
    case 4: return 4;
    case 8: return 5;
    case 16: return 6;
    default: return 0;
    }
}

uint8_t* BlockBuffer::BlockAt(uint32_t x, uint32_t y, const void* words, uint32_t count) const
{
    if (data == nullptr || words == nullptr || count != blockBytes / 4 || x >= width || y >= height) {
        return nullptr;
    }
    // Every factory-built buffer has 4x4 blocks; spare it the divisions.
    const bool fourByFour = blockWidth == 4 && blockHeight == 4;
    const uint32_t column = fourByFour ? x >> 2 : x / blockWidth;
    const uint32_t row = fourByFour ? y >> 2 : y / blockHeight;
    return data + size_t{row} * pitch + size_t{column} * blockBytes;
}

bool BlockBuffer::ReadPackedBlock(uint32_t x, uint32_t y, uint32_t* words, uint32_t count)
{
    const uint8_t* block = BlockAt(x, y, words, count);
    if (block == nullptr) return false;
    CopyWords(words, block, count);
    return true;
}

bool BlockBuffer::WritePackedBlock(uint32_t x, uint32_t y, const uint32_t* words, uint32_t count)
{
    uint8_t* block = BlockAt(x, y, words, count);
    if (block == nullptr) return false;
    CopyWords(block, words, count);
    return true;
}

}  // namespace texconv
