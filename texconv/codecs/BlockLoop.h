// The walk over a texture in rows of 4x4 blocks shared by every codec:
// path choice, progress after each block row and cancellation.
#pragma once

#include <cstdint>

#include "texconv/Codec.h"
#include "texconv/buffers/PixelBuffer.h"

namespace texconv {

// Storage kind of the uncompressed buffers that the codecs read and write as
// 8-bit pixels (Rgba8Buffer and Rgba16Buffer); anything else takes the float path.
constexpr int32_t kByteStorageKind = 1;

inline uint32_t BlocksAcross(const PixelBuffer& buffer) { return (buffer.width + 3) / 4; }
inline uint32_t BlocksDown(const PixelBuffer& buffer) { return (buffer.height + 3) / 4; }

// Compresses source into the block buffer destination. encodeU8 and
// encodeF32 are called as f(x, y, block) for each block; they read the 4x4
// area at (x, y) from the source and fill block, which is then stored with
// `words` 32-bit words. encodeU8 runs when the source's storage kind is 1,
// encodeF32 otherwise.
template <class EncodeU8, class EncodeF32>
int32_t CompressBlocks(PixelBuffer& source, PixelBuffer& destination, uint32_t words,
                       ProgressProc progress, uintptr_t user1, uintptr_t user2,
                       EncodeU8 encodeU8, EncodeF32 encodeF32)
{
    if (source.width != destination.width || source.height != destination.height) {
        return CodecSizeMismatch;
    }
    const uint32_t across = BlocksAcross(source);
    const uint32_t down = BlocksDown(source);
    const bool bytePath = source.GetStorageKind() == kByteStorageKind;
    alignas(16) uint32_t block[4] = {};
    uint32_t blocksBefore = 0;
    for (uint32_t j = 0; j < down; ++j) {
        const uint32_t y = 4 * j;
        for (uint32_t i = 0; i < across; ++i) {
            const uint32_t x = 4 * i;
            uint8_t* bytes = reinterpret_cast<uint8_t*>(block);
            if (bytePath) {
                encodeU8(x, y, bytes);
            } else {
                encodeF32(x, y, bytes);
            }
            destination.WritePackedBlock(x, y, block, words);
        }
        if (progress != nullptr) {
            const double percent = static_cast<double>(blocksBefore) * 100.0 /
                                   (static_cast<double>(across) * static_cast<double>(down));
            if ((progress(static_cast<float>(percent), user1, user2) & 0xFF) != 0) {
                return CodecCancelled;
            }
        }
        blocksBefore += across;
    }
    return CodecDone;
}

// Decompresses the block buffer source into destination. decodeU8 and
// decodeF32 are called as f(x, y, block) with the packed block read from
// (x, y); they decode it and write the 4x4 area into the destination.
template <class DecodeU8, class DecodeF32>
int32_t DecompressBlocks(PixelBuffer& source, PixelBuffer& destination, uint32_t words,
                         DecodeU8 decodeU8, DecodeF32 decodeF32)
{
    if (source.width != destination.width || source.height != destination.height) {
        return CodecSizeMismatch;
    }
    const uint32_t across = BlocksAcross(source);
    const uint32_t down = BlocksDown(source);
    const bool bytePath = destination.GetStorageKind() == kByteStorageKind;
    alignas(16) uint32_t block[4] = {};
    for (uint32_t j = 0; j < down; ++j) {
        for (uint32_t i = 0; i < across; ++i) {
            const uint32_t x = 4 * i;
            const uint32_t y = 4 * j;
            source.ReadPackedBlock(x, y, block, words);
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(block);
            if (bytePath) {
                decodeU8(x, y, bytes);
            } else {
                decodeF32(x, y, bytes);
            }
        }
    }
    return CodecDone;
}

}  // namespace texconv
