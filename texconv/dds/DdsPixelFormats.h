// How each TextureFormat is stored in a DDS pixel format (and DX10 header),
// and which stored forms the reader recognises.
#pragma once

#include <cstdint>

#include "texconv/dds/DdsStoredLayout.h"

namespace texconv {
namespace dds {

// The stored form the writer chooses for one format.
struct StoredForm {
    uint32_t fourCC;       // 0: no FourCC (uncompressed with bit masks)
    uint32_t bitCount;     // the pixel format's RGBBitCount word (a swizzle code for FourCC forms)
    uint32_t dxgiFormat;   // with fourCC == DX10
    uint32_t pfFlags;      // pixel format flags beyond FOURCC/RGB (normal map, alpha pixels)
    bool masks;            // B8G8R8A8 bit masks
};

// False when the format has no stored form (unknown, or no sRGB form).
bool FindStoredForm(int32_t format, bool srgb, StoredForm* form);

// False when the format has no DXGI format (for the DX10 header of arrays).
bool FindDxgiForm(int32_t format, bool srgb, uint32_t* dxgiFormat);

// A stored form recognised by the reader.
struct RecognisedForm {
    int32_t format = 0;       // the TextureFormat the level data holds (after the conversion)
    uint32_t flags = 0;       // DDS_FLAG_SRGB, DDS_FLAG_PREMULTIPLIED, DDS_FLAG_NORMAL_MAP
    uint32_t conversion = 0;  // DDS_CONVERT_...
    StoredLayout layout;      // with DDS_CONVERT_UNPACK
    bool extended = false;    // a form the 2D-only record does not describe
};

// FourCC forms; swizzleCode is the bit-count word, pfFlags the pixel format flags.
bool RecogniseFourCC(uint32_t fourCC, uint32_t swizzleCode, uint32_t pfFlags, RecognisedForm* form);

// DX10 forms.
bool RecogniseDxgiFormat(uint32_t dxgiFormat, RecognisedForm* form);

// Uncompressed forms described by bit masks.
bool RecogniseMasks(uint32_t pfFlags, uint32_t bitCount, const uint32_t masks[4], RecognisedForm* form);

}  // namespace dds
}  // namespace texconv
