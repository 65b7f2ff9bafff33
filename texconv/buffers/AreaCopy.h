// Copies between a 4x4 area of an uncompressed image and a caller's array.
// Reads replicate edge pixels for areas that stick out of the image; writes
// store only the pixels inside it. Nothing outside the image's rows and
// columns is read or written, so row padding is never touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "texconv/buffers/PixelBuffer.h"

namespace texconv {

// For n valid columns (or rows) of an area, the valid one that each of the
// four entries shows: [0 0 0 0], [0 1 1 0], [0 1 2 0], [0 1 2 3]. With three
// valid columns the last entry repeats column 0, not column 2.
constexpr uint8_t kReplicatedIndex[5][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 2, 0}, {0, 1, 2, 3}};

// Layout of one uncompressed image: pixels of kPixelBytes bytes; each array
// entry is kEntryBytes bytes found at byte `offset` within the pixel (a whole
// pixel when kEntryBytes equals kPixelBytes, one element otherwise).
template <size_t kPixelBytes, size_t kEntryBytes>
struct AreaCopy {
    static_assert(kEntryBytes <= kPixelBytes, "an entry lies within one pixel");

    static bool Read(const PixelBuffer& image, uint32_t x, uint32_t y, size_t offset, void* entries)
    {
        if (image.data == nullptr || x >= image.width || y >= image.height) return false;
        uint8_t* out = static_cast<uint8_t*>(entries);
        const size_t pitch = image.pitch;
        const uint8_t* origin = image.data + y * pitch + x * kPixelBytes + offset;
        const uint32_t columns = image.width - x < 4 ? image.width - x : 4;
        const uint32_t rows = image.height - y < 4 ? image.height - y : 4;
        if (columns == 4 && rows == 4) {
            for (size_t r = 0; r < 4; ++r) {
                const uint8_t* row = origin + r * pitch;
                if constexpr (kEntryBytes == kPixelBytes) {
                    std::memcpy(out + 4 * r * kEntryBytes, row, 4 * kPixelBytes);
                } else {
                    for (size_t c = 0; c < 4; ++c) {
                        std::memcpy(out + (4 * r + c) * kEntryBytes, row + c * kPixelBytes, kEntryBytes);
                    }
                }
            }
            return true;
        }
        const uint8_t* columnOf = kReplicatedIndex[columns];
        const uint8_t* rowOf = kReplicatedIndex[rows];
        for (size_t r = 0; r < 4; ++r) {
            const uint8_t* row = origin + rowOf[r] * pitch;
            for (size_t c = 0; c < 4; ++c) {
                std::memcpy(out + (4 * r + c) * kEntryBytes, row + columnOf[c] * kPixelBytes, kEntryBytes);
            }
        }
        return true;
    }

    static bool Write(PixelBuffer& image, uint32_t x, uint32_t y, size_t offset, const void* entries)
    {
        if (image.data == nullptr || x >= image.width || y >= image.height) return false;
        const uint8_t* in = static_cast<const uint8_t*>(entries);
        const size_t pitch = image.pitch;
        uint8_t* origin = image.data + y * pitch + x * kPixelBytes + offset;
        const uint32_t columns = image.width - x < 4 ? image.width - x : 4;
        const uint32_t rows = image.height - y < 4 ? image.height - y : 4;
        for (size_t r = 0; r < rows; ++r) {
            uint8_t* row = origin + r * pitch;
            if (kEntryBytes == kPixelBytes && columns == 4) {
                std::memcpy(row, in + 4 * r * kEntryBytes, 4 * kPixelBytes);
                continue;
            }
            for (size_t c = 0; c < columns; ++c) {
                std::memcpy(row + c * kPixelBytes, in + (4 * r + c) * kEntryBytes, kEntryBytes);
            }
        }
        return true;
    }
};

// Whole-buffer copy in 4x4 areas through pixel arrays of type T, read from
// source and written to destination with the given operations. Buffers of
// different sizes are left alone; an area whose read fails is not written.
template <class T>
void CopyPixelAreas(PixelBuffer& destination, PixelBuffer& source, bool (PixelBuffer::*read)(uint32_t, uint32_t, T*),
                    bool (PixelBuffer::*write)(uint32_t, uint32_t, const T*))
{
    if (source.width != destination.width || source.height != destination.height) return;
    T pixels[64];
    for (uint64_t y = 0; y < destination.height; y += 4) {
        for (uint64_t x = 0; x < destination.width; x += 4) {
            const uint32_t areaX = static_cast<uint32_t>(x);
            const uint32_t areaY = static_cast<uint32_t>(y);
            if ((source.*read)(areaX, areaY, pixels)) (destination.*write)(areaX, areaY, pixels);
        }
    }
}

}  // namespace texconv
