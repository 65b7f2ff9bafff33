#include "texconv/astc/ConvertAstc.h"

#include "texconv/astc/AstcFootprint.h"

namespace texconv {
namespace {

bool IsUncompressed(int32_t format) { return format >= FormatRGBA8 && format <= FormatRGBAFloat; }

}  // namespace

ConvertResult ConvertAstc(const TextureDesc& source, const TextureDesc& destination,
                          const ConvertOptions* options, ProgressProc progress, uintptr_t user1, uintptr_t user2)
{
    if (IsUncompressed(source.Format) && IsAstcFormat(destination.Format))
        return CompressAstc(source, destination, options, progress, user1, user2);
    if (IsAstcFormat(source.Format) && IsUncompressed(destination.Format))
        return DecompressAstc(source, destination);
    return ConvertUnsupported;
}

}  // namespace texconv
