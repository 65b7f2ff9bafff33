// The public conversion call: validation, choice of path, and the plain copy.
#include <cstring>
#include <memory>

#include "texconv/ApplyConvertOptions.h"
#include "texconv/Codec.h"
#include "texconv/texconv.h"
#include "texconv/buffers/PixelBuffer.h"

namespace texconv {
namespace {

constexpr uint64_t kMaxDataSize = 0xFFFFFFFFu;

bool IsUncompressed(int32_t format) { return format >= FormatRGBA8 && format <= FormatRGBAFloat; }
bool IsKnownFormat(int32_t format) { return format >= FormatRGBA8 && format <= FormatBC7; }

uint32_t BytesPerPixel(int32_t format)
{
    static const uint32_t kBytes[] = {4, 8, 16};
    return kBytes[format];
}

// Buffer kind serving an uncompressed format: 1, 2 or 3 for formats 0, 1, 2.
int32_t UncompressedBufferKind(int32_t format) { return format + 1; }

CodecKind FormatToCodecKind(int32_t format)
{
    if (IsUncompressed(format)) return 1;
    if (IsKnownFormat(format)) return format - 1;
    return 0;
}

ConvertResult MapCodecResult(int32_t result)
{
    if (result == CodecDone) return ConvertOk;
    if (result == CodecCancelled) return ConvertCancelled;
    return ConvertFailed;
}

// Checks one description in the documented order; badDesc is the result for
// an unusable record, badFormat the one for an unusable format or pitch.
ConvertResult Validate(const TextureDesc* desc, ConvertResult badDesc, ConvertResult badFormat)
{
    if (desc == nullptr || desc->StructSize != sizeof(TextureDesc)) return badDesc;
    if (desc->Width == 0 || desc->Height == 0) return badDesc;
    if (!IsKnownFormat(desc->Format)) return badFormat;
    if (IsUncompressed(desc->Format) && desc->Pitch != 0 &&
        desc->Pitch < uint64_t{desc->Width} * BytesPerPixel(desc->Format)) {
        return badFormat;
    }
    if (desc->Data == nullptr) return badDesc;
    // A size of 0 here means the texture does not fit the 32-bit size field.
    const uint32_t size = GetTextureDataSize(desc);
    if (size == 0 || desc->DataSize < size) return badDesc;
    return ConvertOk;
}

using CodecPtr = std::unique_ptr<Codec>;
using BufferPtr = std::unique_ptr<PixelBuffer>;

BufferPtr WrapUncompressed(const TextureDesc* desc)
{
    return BufferPtr(CreateBuffer(UncompressedBufferKind(desc->Format), desc->Width, desc->Height,
                                  desc->Pitch, desc->Data));
}

BufferPtr WrapBlocks(Codec& codec, const TextureDesc* desc)
{
    return BufferPtr(codec.CreateBlockBuffer(desc->Width, desc->Height, desc->Pitch, desc->Data));
}

ConvertResult CopyUncompressed(const TextureDesc* src, const TextureDesc* dst)
{
    if (!IsUncompressed(src->Format)) return ConvertBadSourceFormat;
    if (!IsUncompressed(dst->Format)) return ConvertBadTargetFormat;
    BufferPtr source = WrapUncompressed(src);
    if (!source) return ConvertFailed;
    BufferPtr destination = WrapUncompressed(dst);
    if (!destination) return ConvertFailed;
    destination->CopyFrom(*source);
    return ConvertOk;
}

ConvertResult Compress(const TextureDesc* src, const TextureDesc* dst, const ConvertOptions* options,
                       ProgressProc progress, uintptr_t user1, uintptr_t user2)
{
    CodecPtr codec(CreateCodec(FormatToCodecKind(dst->Format)));
    if (!codec) return ConvertUnsupported;
    ApplyConvertOptions(*codec, options);
    BufferPtr source = WrapUncompressed(src);
    BufferPtr destination = WrapBlocks(*codec, dst);
    if (!source || !destination) return ConvertFailed;
    return MapCodecResult(codec->Compress(*source, *destination, progress, user1, user2));
}

ConvertResult Decompress(const TextureDesc* src, const TextureDesc* dst)
{
    CodecPtr codec(CreateCodec(FormatToCodecKind(src->Format)));
    if (!codec) return ConvertUnsupported;
    BufferPtr source = WrapBlocks(*codec, src);
    BufferPtr destination = WrapUncompressed(dst);
    if (!source || !destination) return ConvertFailed;
    return MapCodecResult(codec->Decompress(*source, *destination));
}

}  // namespace
}  // namespace texconv

using namespace texconv;

extern "C" uint32_t GetTextureDataSize(const TextureDesc* desc)
{
    if (desc == nullptr || desc->StructSize != sizeof(TextureDesc)) return 0;
    if (desc->Width == 0 || desc->Height == 0) return 0;
    if (!IsKnownFormat(desc->Format)) return 0;
    uint64_t size;
    if (IsUncompressed(desc->Format)) {
        size = desc->Pitch != 0 ? uint64_t{desc->Pitch} * desc->Height
                                : uint64_t{desc->Width} * desc->Height * BytesPerPixel(desc->Format);
    } else {
        const bool eightByteBlocks = desc->Format == FormatBC1 || desc->Format == FormatBC4;
        const uint64_t blocks = ((uint64_t{desc->Width} + 3) / 4) * ((uint64_t{desc->Height} + 3) / 4);
        size = blocks * (eightByteBlocks ? 8 : 16);
    }
    return size > kMaxDataSize ? 0 : static_cast<uint32_t>(size);
}

extern "C" ConvertResult ConvertTexture(const TextureDesc* src, const TextureDesc* dst,
                                        const ConvertOptions* options, ProgressProc progress,
                                        uintptr_t user1, uintptr_t user2)
{
    ConvertResult result = Validate(src, ConvertBadSource, ConvertBadSourceFormat);
    if (result != ConvertOk) return result;
    result = Validate(dst, ConvertBadTarget, ConvertBadTargetFormat);
    if (result != ConvertOk) return result;
    if (src->Width != dst->Width || src->Height != dst->Height) return ConvertSizeMismatch;

    const CodecKind sourceKind = FormatToCodecKind(src->Format);
    const CodecKind targetKind = FormatToCodecKind(dst->Format);
    if (sourceKind == targetKind) {
        if (src->Format == dst->Format && src->Pitch == dst->Pitch) {
            // memmove: a caller may describe the same memory twice.
            std::memmove(dst->Data, src->Data, GetTextureDataSize(src));
            return ConvertOk;
        }
        return CopyUncompressed(src, dst);
    }
    if (sourceKind == 1) return Compress(src, dst, options, progress, user1, user2);
    if (targetKind == 1) return Decompress(src, dst);
    return ConvertUnsupported;
}
