// Texture of packed compressed blocks: rows of blocks from the top down,
// blocks left to right without gaps, partial edge blocks stored whole; the
// rows `pitch` bytes apart. It moves whole blocks only; every channel and
// pixel request fails.
#pragma once

#include <cstdint>

#include "texconv/buffers/PixelBuffer.h"

namespace texconv {

class BlockBuffer : public PixelBuffer {
public:
    // pitch: bytes from one row of blocks to the next; 0, or anything less
    // than the bytes of one row of blocks, packs the rows without gaps. With
    // data null the buffer allocates ceil(height / blockHeight) such rows.
    BlockBuffer(uint32_t blockWidth, uint32_t blockHeight, uint32_t bitsPerPixel, uint32_t width, uint32_t height,
                uint32_t pitch, uint8_t* data);

    // 4, 5 or 6 for 4, 8 or 16 bits per pixel; 0 for any other depth.
    int32_t GetStorageKind() override;

    // Moves the block covering pixel (x, y) as `count` 32-bit words, copied as
    // stored. Fails unless count is blockBytes / 4 and (x, y) lies in the image.
    bool ReadPackedBlock(uint32_t x, uint32_t y, uint32_t* words, uint32_t count) override;
    bool WritePackedBlock(uint32_t x, uint32_t y, const uint32_t* words, uint32_t count) override;

    uint32_t blockBytes;
    uint32_t blockWidth;
    uint32_t blockHeight;
    uint32_t bitsPerPixel;

private:
    // Start of the block covering (x, y), or null when the request is refused.
    uint8_t* BlockAt(uint32_t x, uint32_t y, const void* words, uint32_t count) const;
};

}  // namespace texconv
