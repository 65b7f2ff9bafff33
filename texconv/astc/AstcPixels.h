// An uncompressed texture in the packed form astcenc reads and writes:
// 8-bit pixels for FormatRGBA8 (blue, green, red, alpha, as the library
// holds them; the swizzle tells astcenc), 32-bit float red first for the
// other layouts. A texture already in that form is used in place; any other
// (padded rows, 16-bit channels) goes through a packed copy of its own.
#pragma once

#include <astcenc.h>

#include <cstdint>
#include <memory>

#include "texconv/texconv.h"

namespace texconv {

class AstcPixels {
public:
    explicit AstcPixels(const TextureDesc& texture);

    // Makes the packed pixels of a source texture available, float values
    // brought into 0..limit (NaN to 0): astcenc's encoder fails on values
    // that are not finite. False when memory cannot be obtained.
    bool Load(float limit);
    // Makes room for the pixels a destination receives; false when memory
    // cannot be obtained. Store then hands them to the texture. astcenc
    // decodes invalid blocks to NaN in float; with keepNaN false they become
    // the LDR error colour, magenta, as they do in 8-bit.
    bool Prepare();
    bool Store(bool keepNaN);

    // astcenc's view of rows first .. first + count - 1.
    astcenc_image Rows(uint32_t first, uint32_t count);
    const astcenc_swizzle& Swizzle() const { return swizzle; }

private:
    bool InPlace() const;
    bool Allocate(bool inPlace);

    const TextureDesc& texture;
    astcenc_type type;
    astcenc_swizzle swizzle;
    uint64_t rowBytes;
    uint8_t* pixels = nullptr;
    std::unique_ptr<uint8_t[]> copy;
    void* slice = nullptr;  // astcenc takes an array of slice pointers; one 2D slice here
};

}  // namespace texconv
