// Which formats hold values beyond 0..1, and what the command decodes each
// format's levels to.
#pragma once

#include <cstdint>

#include "texconv/astc/AstcFootprint.h"
#include "texconv/texconv.h"

// The compressed and half-float formats whose values may go beyond 1.0
// (rgba32f holds any float as well, and is told apart where it matters).
inline bool IsHighDynamicRangeFormat(int32_t format)
{
    int kind = texconv::AstcLdr;
    if (texconv::GetAstcFootprint(format, nullptr, nullptr, &kind)) return texconv::IsAstcHdrKind(kind);
    return format == FormatRGBAHalf || format == FormatBC6H || format == FormatBC6HSigned;
}

// The uncompressed format a stored level of the format decodes to: 16-bit
// and float levels stay as they are, high dynamic range data becomes floats,
// which keep values above 1, and the rest 8-bit.
inline int32_t DecodedFormatOf(int32_t format)
{
    if (format == FormatRGBA16 || format == FormatRGBAFloat) return format;
    return IsHighDynamicRangeFormat(format) ? FormatRGBAFloat : FormatRGBA8;
}
