#include "texconv/buffers/BlockBuffer.h"

#include <cstddef>
#include <cstring>

namespace texconv {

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
    SetUpMemory(blocksAcross * blockBytes, blocksDown);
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
    return data + size_t{y / blockHeight} * pitch + size_t{x / blockWidth} * blockBytes;
}

bool BlockBuffer::ReadPackedBlock(uint32_t x, uint32_t y, uint32_t* words, uint32_t count)
{
    const uint8_t* block = BlockAt(x, y, words, count);
    if (block == nullptr) return false;
    std::memcpy(words, block, size_t{count} * 4);
    return true;
}

bool BlockBuffer::WritePackedBlock(uint32_t x, uint32_t y, const uint32_t* words, uint32_t count)
{
    uint8_t* block = BlockAt(x, y, words, count);
    if (block == nullptr) return false;
    std::memcpy(block, words, size_t{count} * 4);
    return true;
}

}  // namespace texconv
