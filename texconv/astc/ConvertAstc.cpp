#include "texconv/astc/ConvertAstc.h"

#include <cstddef>
#include <cstring>

#include "texconv/astc/AstcFootprint.h"

namespace texconv {
namespace {

bool IsUncompressed(int32_t format) { return format >= FormatRGBA8 && format <= FormatRGBAFloat; }

// Same format, different pitches: row by row, padding left untouched.
ConvertResult CopyBlockRows(const TextureDesc& source, const TextureDesc& destination)
{
    AstcLayout from;
    AstcLayout to;
    GetAstcLayout(source.Format, source.Width, source.Height, source.Pitch, &from);
    GetAstcLayout(destination.Format, destination.Width, destination.Height, destination.Pitch, &to);
    for (uint32_t row = 0; row < from.down; ++row) {
        std::memmove(destination.Data + row * to.pitch, source.Data + row * from.pitch,
                     static_cast<size_t>(from.packedRowBytes));
    }
    return ConvertOk;
}

}  // namespace

ConvertResult ConvertAstc(const TextureDesc& source, const TextureDesc& destination,
                          const ConvertOptions* options, ProgressProc progress, uintptr_t user1, uintptr_t user2)
{
    if (source.Format == destination.Format) {
        if (source.Pitch == destination.Pitch) {
            // memmove: a caller may describe the same memory twice.
            std::memmove(destination.Data, source.Data, GetTextureDataSize(&source));
            return ConvertOk;
        }
        return CopyBlockRows(source, destination);
    }
    if (IsUncompressed(source.Format) && IsAstcFormat(destination.Format))
        return CompressAstc(source, destination, options, progress, user1, user2);
    if (IsAstcFormat(source.Format) && IsUncompressed(destination.Format))
        return DecompressAstc(source, destination);
    return ConvertUnsupported;
}

}  // namespace texconv
