// Helpers for the pixel buffer tests: image memory with guard bytes around it
// and a list of every per-channel and whole-pixel request.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "texconv/buffers/PixelBuffer.h"

namespace buffertest {

// Memory for an image of height rows, pitch bytes apart, with guard bytes
// before and after it. Every byte starts with a position-dependent pattern.
class GuardedImage {
public:
    GuardedImage(uint32_t pixelBytes, uint32_t width, uint32_t height, uint32_t pitch);

    uint8_t* data() { return bytes_.data() + kGuard; }
    uint8_t* Pixel(uint32_t x, uint32_t y) { return data() + size_t{y} * pitch_ + size_t{x} * pixelBytes_; }
    std::vector<uint8_t> Snapshot() const { return bytes_; }

    // Describes the first byte that differs from `before` although it lies
    // outside the pixels of the rectangle [x0, x0 + w) x [y0, y0 + h) (guard
    // bytes and row padding always count as outside); empty when none does.
    std::string ChangesOutside(const std::vector<uint8_t>& before, uint32_t x0, uint32_t y0, uint32_t w,
                               uint32_t h) const;

    static constexpr size_t kGuard = 64;

private:
    uint32_t pixelBytes_;
    uint32_t width_;
    uint32_t height_;
    uint32_t pitch_;
    std::vector<uint8_t> bytes_;
};

// One per-channel or whole-pixel operation, read or write, in one value type.
struct AreaRequest {
    std::string name;
    std::function<bool(texconv::PixelBuffer&, uint32_t x, uint32_t y)> call;
};

// All 40 of them, each called with a zeroed array.
std::vector<AreaRequest> AllAreaRequests();

}  // namespace buffertest
