// The table of the formats' short names and summaries.
#include <cstddef>

#include "texconv/formatnames.h"

namespace {

struct FormatName {
    const char* name;
    const char* summary;
};

// Indexed by TextureFormat value.
constexpr FormatName kFormatNames[] = {
    {"rgba8", "uncompressed 8-bit red, green, blue, alpha (4 bytes per pixel)"},
    {"rgba16", "uncompressed 16-bit red, green, blue, alpha (8 bytes per pixel)"},
    {"rgba32f", "uncompressed 32-bit float red, green, blue, alpha (16 bytes per pixel)"},
    {"bc1", "BC1 (DXT1): colour, no alpha, 8 bytes per 4x4 block"},
    {"bc2", "BC2 (DXT3): colour and explicit 4-bit alpha, 16 bytes per block"},
    {"bc3", "BC3 (DXT5): colour and interpolated alpha, 16 bytes per block"},
    {"bc3-xgbr", "BC3 with red in the alpha half (slots x, G, B, R), opaque"},
    {"bc3-rxbg", "BC3 with green in the alpha half (slots R, x, B, G), opaque"},
    {"bc3-rbxg", "BC3 with blue in the green slot, green in the alpha half (slots R, B, x, G), opaque"},
    {"bc3-xrbg", "BC3 with red in the green slot, green in the alpha half (slots x, R, B, G), opaque"},
    {"bc3-rgxb", "BC3 with blue in the alpha half (slots R, G, x, B), opaque"},
    {"bc3-xgxr", "BC3 with red in the alpha half and green only (slots x, G, x, R), opaque"},
    {"bc4", "BC4: one channel (red), 8 bytes per block"},
    {"bc5-gr", "BC5 with green's half first: normal map x and y, z rebuilt"},
    {"bc5", "BC5: red and green, 16 bytes per block; normal map x and y, z rebuilt"},
    {"bc3-rg", "BC3 with red in the alpha half, green in the colour half: normal map x and y, z rebuilt"},
    {"bc7", "BC7 (BPTC): colour and alpha in eight modes, 16 bytes per block"},
};

constexpr int32_t kFormatCount = static_cast<int32_t>(sizeof kFormatNames / sizeof kFormatNames[0]);

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    }
    return *a == *b;
}

const FormatName* FindEntry(int32_t format)
{
    return (format >= 0 && format < kFormatCount) ? &kFormatNames[format] : nullptr;
}

}  // namespace

extern "C" {

const char* GetTextureFormatName(int32_t format)
{
    const FormatName* entry = FindEntry(format);
    return entry ? entry->name : nullptr;
}

const char* GetTextureFormatSummary(int32_t format)
{
    const FormatName* entry = FindEntry(format);
    return entry ? entry->summary : nullptr;
}

int32_t FindTextureFormat(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int32_t format = 0; format < kFormatCount; ++format) {
        if (EqualIgnoringCase(name, kFormatNames[format].name))
            return format;
    }
    return -1;
}

}  // extern "C"
