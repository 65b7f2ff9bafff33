// The ASTC formats of TextureFormat: their block footprints and kinds, and
// the layout of their blocks in memory.
#pragma once

#include <cstdint>

namespace texconv {

// What the decoded values of an ASTC format mean. The first three kinds'
// formats are FormatASTC4x4 + 3 * (footprint index) + kind; the full HDR
// kind's, added later, are FormatASTC4x4HDRAlpha + footprint index.
enum AstcKind : int {
    AstcLdr = 0,        // LDR, linear
    AstcSrgb = 1,       // LDR, colour stored as sRGB
    AstcHdr = 2,        // HDR colour, LDR alpha
    AstcHdrAlpha = 3,   // HDR colour, HDR alpha
};

// The kinds whose float values may go beyond 1.0.
inline bool IsAstcHdrKind(int kind) { return kind == AstcHdr || kind == AstcHdrAlpha; }

// Every ASTC block takes 16 bytes, whatever its footprint.
constexpr uint32_t kAstcBlockBytes = 16;

// True for the ASTC formats; their block width and height and kind go to
// the pointers that are not null. False (nothing stored) for other values.
bool GetAstcFootprint(int32_t format, uint32_t* blockWidth, uint32_t* blockHeight, int* kind);

inline bool IsAstcFormat(int32_t format) { return GetAstcFootprint(format, nullptr, nullptr, nullptr); }

// The format of a 2D footprint and kind; -1 when there is none.
int32_t FindAstcFormat(uint32_t blockWidth, uint32_t blockHeight, int kind);

// The index of an ASTC format's footprint in the order of the format values
// (4x4 first, 12x12 last); -1 for other values.
int32_t AstcFootprintIndex(int32_t format);

// How many footprints there are.
constexpr int32_t kAstcFootprintCount = 14;

// Where an ASTC texture's blocks lie: rows of blocks from the top, blocks
// left to right, `pitch` bytes from one row to the next (at least
// packedRowBytes; a description's Pitch of 0 means packed).
struct AstcLayout {
    uint32_t blockWidth = 0;
    uint32_t blockHeight = 0;
    int kind = AstcLdr;
    uint32_t across = 0;          // blocks per row
    uint32_t down = 0;            // rows of blocks
    uint64_t packedRowBytes = 0;  // across * 16
    uint64_t pitch = 0;

    uint64_t Size() const { return pitch * down; }
};

// The layout of a width x height texture of an ASTC format with the given
// Pitch; false for a format that is not ASTC.
bool GetAstcLayout(int32_t format, uint32_t width, uint32_t height, uint32_t pitch, AstcLayout* layout);

}  // namespace texconv
