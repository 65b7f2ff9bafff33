#include "texconv/dds/DdsPixelFormats.h"

#include "texconv/dds.h"
#include "texconv/dds/DdsLayout.h"

namespace texconv {
namespace dds {
namespace {

// Swizzle codes of the swizzled BC3 kinds, stored in the bit-count word of a
// DXT5 pixel format; each names what the red, green, blue and alpha slots hold.
struct SwizzleCode {
    uint32_t code;
    int32_t format;
};

constexpr SwizzleCode kSwizzleCodes[] = {
    {FourCC('x', 'G', 'B', 'R'), FormatBC3xGBR}, {FourCC('R', 'x', 'B', 'G'), FormatBC3RxBG},
    {FourCC('R', 'B', 'x', 'G'), FormatBC3RBxG}, {FourCC('x', 'R', 'B', 'G'), FormatBC3xRBG},
    {FourCC('R', 'G', 'x', 'B'), FormatBC3RGxB}, {FourCC('x', 'G', 'x', 'R'), FormatBC3xGxR},
};

constexpr uint32_t kCodeXGxR = FourCC('x', 'G', 'x', 'R');

uint32_t SwizzleCodeOf(int32_t format)
{
    for (const SwizzleCode& entry : kSwizzleCodes) {
        if (entry.format == format) return entry.code;
    }
    return 0;
}

struct FourCCEntry {
    uint32_t fourCC;
    int32_t format;
    uint32_t flags;
};

// D3DFMT_A16B16G16R16 and D3DFMT_A32B32G32R32F, stored as numbers in the FourCC.
constexpr uint32_t kD3dRgba16 = 36;
constexpr uint32_t kD3dRgbaFloat = 116;

constexpr FourCCEntry kFourCCs[] = {
    {FourCC('D', 'X', 'T', '1'), FormatBC1, 0},
    {FourCC('D', 'X', 'T', '2'), FormatBC2, DDS_FLAG_PREMULTIPLIED},
    {FourCC('D', 'X', 'T', '3'), FormatBC2, 0},
    {FourCC('D', 'X', 'T', '4'), FormatBC3, DDS_FLAG_PREMULTIPLIED},
    {FourCC('D', 'X', 'T', '5'), FormatBC3, 0},
    {FourCC('A', 'T', 'I', '1'), FormatBC4, 0},
    {FourCC('B', 'C', '4', 'U'), FormatBC4, 0},
    {FourCC('A', 'T', 'I', '2'), FormatBC5RG, 0},
    {FourCC('B', 'C', '5', 'U'), FormatBC5RG, 0},
    {kD3dRgba16, FormatRGBA16, 0},
    {kD3dRgbaFloat, FormatRGBAFloat, 0},
};

struct DxgiEntry {
    uint32_t dxgiFormat;
    int32_t format;
    uint32_t flags;
    uint32_t conversion;
};

constexpr DxgiEntry kDxgiFormats[] = {
    {2, FormatRGBAFloat, 0, 0},                                // R32G32B32A32_FLOAT
    {11, FormatRGBA16, 0, 0},                                  // R16G16B16A16_UNORM
    {28, FormatRGBA8, 0, DDS_CONVERT_SWAP_RED_BLUE},           // R8G8B8A8_UNORM
    {29, FormatRGBA8, DDS_FLAG_SRGB, DDS_CONVERT_SWAP_RED_BLUE},  // R8G8B8A8_UNORM_SRGB
    {70, FormatBC1, 0, 0},                                     // BC1_TYPELESS
    {71, FormatBC1, 0, 0},
    {72, FormatBC1, DDS_FLAG_SRGB, 0},
    {73, FormatBC2, 0, 0},
    {74, FormatBC2, 0, 0},
    {75, FormatBC2, DDS_FLAG_SRGB, 0},
    {76, FormatBC3, 0, 0},
    {77, FormatBC3, 0, 0},
    {78, FormatBC3, DDS_FLAG_SRGB, 0},
    {79, FormatBC4, 0, 0},
    {80, FormatBC4, 0, 0},
    {82, FormatBC5RG, 0, 0},
    {83, FormatBC5RG, 0, 0},
    {87, FormatRGBA8, 0, 0},                                   // B8G8R8A8_UNORM
    {88, FormatRGBA8, 0, DDS_CONVERT_SET_OPAQUE},              // B8G8R8X8_UNORM
    {91, FormatRGBA8, DDS_FLAG_SRGB, 0},                       // B8G8R8A8_UNORM_SRGB
    {93, FormatRGBA8, DDS_FLAG_SRGB, DDS_CONVERT_SET_OPAQUE},  // B8G8R8X8_UNORM_SRGB
    {97, FormatBC7, 0, 0},                                     // BC7_TYPELESS
    {98, FormatBC7, 0, 0},
    {99, FormatBC7, DDS_FLAG_SRGB, 0},
};

constexpr uint32_t kDxgiRgbaFloat = 2;
constexpr uint32_t kDxgiRgba16 = 11;
constexpr uint32_t kDxgiBC1Srgb = 72;
constexpr uint32_t kDxgiBC2Srgb = 75;
constexpr uint32_t kDxgiBC3Srgb = 78;
constexpr uint32_t kDxgiBgra8Srgb = 91;
constexpr uint32_t kDxgiBC7 = 98;
constexpr uint32_t kDxgiBC7Srgb = 99;

StoredForm WithFourCC(uint32_t fourCC, uint32_t bitCount = 0, uint32_t pfFlags = 0)
{
    return StoredForm{fourCC, bitCount, 0, pfFlags, false};
}

StoredForm WithDxgi(uint32_t dxgiFormat) { return StoredForm{kFourCCDx10, 0, dxgiFormat, 0, false}; }

}  // namespace

bool FindStoredForm(int32_t format, bool srgb, StoredForm* form)
{
    switch (format) {
    case FormatRGBA8:
        *form = srgb ? WithDxgi(kDxgiBgra8Srgb) : StoredForm{0, 32, 0, kPfAlphaPixels, true};
        return true;
    case FormatBC1:
        *form = srgb ? WithDxgi(kDxgiBC1Srgb) : WithFourCC(FourCC('D', 'X', 'T', '1'));
        return true;
    case FormatBC2:
        *form = srgb ? WithDxgi(kDxgiBC2Srgb) : WithFourCC(FourCC('D', 'X', 'T', '3'));
        return true;
    case FormatBC3:
        *form = srgb ? WithDxgi(kDxgiBC3Srgb) : WithFourCC(FourCC('D', 'X', 'T', '5'));
        return true;
    case FormatBC7:
        // BC7 has no FourCC: always the DX10 extension.
        *form = WithDxgi(srgb ? kDxgiBC7Srgb : kDxgiBC7);
        return true;
    default:
        break;
    }
    // The remaining formats have no sRGB form.
    if (srgb) return false;
    switch (format) {
    case FormatRGBA16:
        *form = WithDxgi(kDxgiRgba16);
        return true;
    case FormatRGBAFloat:
        *form = WithDxgi(kDxgiRgbaFloat);
        return true;
    case FormatBC3xGBR: case FormatBC3RxBG: case FormatBC3RBxG:
    case FormatBC3xRBG: case FormatBC3RGxB: case FormatBC3xGxR:
        *form = WithFourCC(FourCC('D', 'X', 'T', '5'), SwizzleCodeOf(format));
        return true;
    case FormatBC4:
        *form = WithFourCC(FourCC('A', 'T', 'I', '1'));
        return true;
    case FormatBC5GR:
    case FormatBC5RG:
        *form = WithFourCC(FourCC('A', 'T', 'I', '2'), 0, kPfNormalMap);
        return true;
    case FormatBC3TwoChannel:
        *form = WithFourCC(FourCC('D', 'X', 'T', '5'), kCodeXGxR, kPfNormalMap);
        return true;
    default:
        return false;
    }
}

bool RecogniseFourCC(uint32_t fourCC, uint32_t swizzleCode, uint32_t pfFlags, RecognisedForm* form)
{
    for (const FourCCEntry& entry : kFourCCs) {
        if (entry.fourCC != fourCC) continue;
        const bool normalMap = (pfFlags & kPfNormalMap) != 0;
        *form = RecognisedForm{entry.format, entry.flags | (normalMap ? DDS_FLAG_NORMAL_MAP : 0u), 0};
        if (entry.format == FormatBC3 && entry.flags == 0) {
            for (const SwizzleCode& code : kSwizzleCodes) {
                if (code.code == swizzleCode) form->format = code.format;
            }
            // x in alpha and y in green, flagged as a normal map: the two-channel kind.
            if (swizzleCode == kCodeXGxR && normalMap) form->format = FormatBC3TwoChannel;
        }
        return true;
    }
    return false;
}

bool RecogniseDxgiFormat(uint32_t dxgiFormat, RecognisedForm* form)
{
    for (const DxgiEntry& entry : kDxgiFormats) {
        if (entry.dxgiFormat == dxgiFormat) {
            *form = RecognisedForm{entry.format, entry.flags, entry.conversion};
            return true;
        }
    }
    return false;
}

bool RecogniseMasks(uint32_t pfFlags, uint32_t bitCount, const uint32_t masks[4], RecognisedForm* form)
{
    if ((pfFlags & kPfRgb) == 0 || bitCount != 32) return false;
    const uint32_t alphaMask = (pfFlags & kPfAlphaPixels) ? masks[3] : 0;
    if (alphaMask != 0 && alphaMask != 0xFF000000u) return false;
    const uint32_t opaque = alphaMask == 0 ? DDS_CONVERT_SET_OPAQUE : 0;
    if (masks[0] == 0x00FF0000u && masks[1] == 0x0000FF00u && masks[2] == 0x000000FFu) {
        *form = RecognisedForm{FormatRGBA8, 0, opaque};
        return true;
    }
    if (masks[0] == 0x000000FFu && masks[1] == 0x0000FF00u && masks[2] == 0x00FF0000u) {
        *form = RecognisedForm{FormatRGBA8, 0, opaque | DDS_CONVERT_SWAP_RED_BLUE};
        return true;
    }
    return false;
}

}  // namespace dds
}  // namespace texconv
