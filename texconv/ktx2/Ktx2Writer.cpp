// Writing KTX2 files: the header, index, level index, descriptor and
// key/value data, then the levels, smallest first.
#include <cstring>
#include <new>
#include <vector>

#include <zstd.h>

#include "texconv/formatnames.h"
#include "texconv/ktx2.h"
#include "texconv/ktx2/Ktx2Descriptor.h"
#include "texconv/ktx2/Ktx2Formats.h"
#include "texconv/ktx2/Ktx2Geometry.h"
#include "texconv/ktx2/Ktx2KeyValues.h"
#include "texconv/ktx2/Ktx2Layout.h"
#include "texconv/ktx2/Ktx2StoredBytes.h"

namespace texconv {
namespace ktx2 {
namespace {

constexpr uint32_t kWritableFlags = KTX2_FLAG_SRGB | KTX2_FLAG_PREMULTIPLIED | KTX2_FLAG_BC1_ALPHA;

// A checked description and everything derived from it.
struct Plan {
    FormatForm form;
    std::vector<Ktx2KeyValue> pairs;
    uint64_t levelSizes[KTX2_MAX_LEVELS];
    uint32_t descriptorSize;
    uint64_t keyValueSize;
    uint64_t headerEnd;  // where the level data may start
};

Ktx2Result CheckSides(const Ktx2WriteDesc& desc, const FormatForm& form)
{
    if (desc.Width == 0) return Ktx2BadSize;
    // A 1D texture (Height 0) holds no blocks of more than one row.
    if (desc.Height == 0 && (form.blockHeight != 1 || desc.Depth != 0)) return Ktx2BadSize;
    if (desc.FaceCount != 1 && desc.FaceCount != 6) return Ktx2BadSize;
    if (desc.FaceCount == 6 && (desc.Width != desc.Height || desc.Depth != 0)) return Ktx2BadSize;
    const uint32_t full = FullLevelCount(desc.Width, desc.Height, desc.Depth);
    if (desc.LevelCount == 0 || desc.LevelCount > full) return Ktx2BadSize;
    return Ktx2Ok;
}

const char* Orientation(const Ktx2WriteDesc& desc)
{
    if (desc.Height == 0) return "r";
    return desc.Depth != 0 ? "rdi" : "rd";
}

Ktx2KeyValue TextPair(const char* key, const char* text)
{
    return Ktx2KeyValue{key, 0, reinterpret_cast<const uint8_t*>(text),
                        static_cast<uint32_t>(std::strlen(text) + 1)};
}

Ktx2Result MakePlan(const Ktx2WriteDesc& desc, Plan* plan)
{
    if ((desc.Flags & ~kWritableFlags) != 0) return Ktx2BadArgument;
    if (desc.Supercompression != KTX2_SUPERCOMPRESSION_NONE && desc.Supercompression != KTX2_SUPERCOMPRESSION_ZSTD)
        return Ktx2BadArgument;
    if (desc.KeyValueCount != 0 && desc.KeyValues == nullptr) return Ktx2BadArgument;
    if (!FindWritableForm(desc.Format, desc.Flags, &plan->form)) return Ktx2BadFormat;
    const Ktx2Result sides = CheckSides(desc, plan->form);
    if (sides != Ktx2Ok) return sides;
    for (uint32_t level = 0; level < desc.LevelCount; ++level) {
        plan->levelSizes[level] = GetKtx2LevelSize(&desc, level);
        if (plan->levelSizes[level] == 0) return Ktx2TooLarge;
    }
    plan->pairs.assign(desc.KeyValues, desc.KeyValues + desc.KeyValueCount);
    plan->pairs.push_back(TextPair("KTXorientation", Orientation(desc)));
    plan->pairs.push_back(TextPair("KTXwriter", desc.Writer != nullptr ? desc.Writer : "texconv"));
    plan->pairs.push_back(TextPair("texconv.format", GetTextureFormatName(desc.Format)));
    if (plan->form.swizzle != nullptr) plan->pairs.push_back(TextPair("KTXswizzle", plan->form.swizzle));
    if (!SortKeyValues(plan->pairs)) return Ktx2BadArgument;
    plan->descriptorSize = DescriptorSize(plan->form);
    plan->keyValueSize = KeyValueDataSize(plan->pairs);
    if (plan->keyValueSize > 0xFFFFFFFFu - 4096) return Ktx2BadArgument;
    plan->headerEnd = kLevelIndexOffset + uint64_t{KTX2_LEVEL_ENTRY_SIZE} * desc.LevelCount + plan->descriptorSize +
                      plan->keyValueSize;
    return Ktx2Ok;
}

uint64_t AlignUp(uint64_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

void WriteHeader(const Ktx2WriteDesc& desc, const Plan& plan, uint8_t* target)
{
    std::memset(target, 0, kLevelIndexOffset);
    std::memcpy(target, kIdentifier, sizeof kIdentifier);
    Write32(target + kVkFormatOffset, plan.form.vkFormat);
    Write32(target + kTypeSizeOffset, plan.form.typeSize);
    Write32(target + kWidthOffset, desc.Width);
    Write32(target + kHeightOffset, desc.Height);
    Write32(target + kDepthOffset, desc.Depth);
    Write32(target + kLayerCountOffset, desc.LayerCount);
    Write32(target + kFaceCountOffset, desc.FaceCount);
    Write32(target + kLevelCountOffset, desc.LevelCount);
    Write32(target + kSupercompressionOffset, desc.Supercompression);
    const uint32_t dfdOffset = kLevelIndexOffset + KTX2_LEVEL_ENTRY_SIZE * desc.LevelCount;
    Write32(target + kDfdOffsetOffset, dfdOffset);
    Write32(target + kDfdSizeOffset, plan.descriptorSize);
    Write32(target + kKvdOffsetOffset, plan.keyValueSize != 0 ? dfdOffset + plan.descriptorSize : 0);
    Write32(target + kKvdSizeOffset, static_cast<uint32_t>(plan.keyValueSize));
}

// Everything before the levels but their index entries.
void WritePrefix(const Ktx2WriteDesc& desc, const Plan& plan, uint8_t* target)
{
    WriteHeader(desc, plan, target);
    const uint64_t dfdOffset = kLevelIndexOffset + uint64_t{KTX2_LEVEL_ENTRY_SIZE} * desc.LevelCount;
    const bool premultiplied = (desc.Flags & KTX2_FLAG_PREMULTIPLIED) != 0;
    WriteDescriptor(plan.form, premultiplied, desc.Supercompression != KTX2_SUPERCOMPRESSION_NONE, target + dfdOffset);
    WriteKeyValueData(plan.pairs, target + dfdOffset + plan.descriptorSize);
}

// Stores one level at target (room bytes); *stored receives its length.
Ktx2Result StoreLevel(const Ktx2WriteDesc& desc, const Plan& plan, const uint8_t* level, uint64_t size,
                      uint8_t* target, uint64_t room, uint64_t* stored)
{
    const bool zstd = desc.Supercompression == KTX2_SUPERCOMPRESSION_ZSTD;
    if (!zstd) {
        ToStoredBytes(plan.form.conversion, level, target, size);
        *stored = size;
        return Ktx2Ok;
    }
    std::vector<uint8_t> converted;
    if (plan.form.conversion != StoredConversion::None) {
        converted.resize(size);
        ToStoredBytes(plan.form.conversion, level, converted.data(), size);
        level = converted.data();
    }
    const size_t written = ZSTD_compress(target, room, level, size, desc.ZstdLevel);
    if (ZSTD_isError(written)) return Ktx2CompressionFailed;
    *stored = written;
    return Ktx2Ok;
}

uint64_t StoredBound(const Ktx2WriteDesc& desc, uint64_t size)
{
    return desc.Supercompression == KTX2_SUPERCOMPRESSION_ZSTD ? ZSTD_compressBound(size) : size;
}

bool ValidDesc(const Ktx2WriteDesc* desc) { return desc != nullptr && desc->StructSize == sizeof(Ktx2WriteDesc); }

}  // namespace
}  // namespace ktx2
}  // namespace texconv

using namespace texconv::ktx2;

extern "C" uint64_t GetKtx2LevelSize(const Ktx2WriteDesc* desc, uint32_t level)
{
    if (!ValidDesc(desc) || desc->Width == 0 || level >= KTX2_MAX_LEVELS) return 0;
    const uint32_t depth = desc->Depth == 0 ? 1 : LevelSide(desc->Depth, level);
    const uint32_t layers = desc->LayerCount == 0 ? 1 : desc->LayerCount;
    if (desc->FaceCount == 0 || uint64_t{layers} * desc->FaceCount > 0xFFFFFFFFu) return 0;
    const LevelShape shape{desc->Format, LevelSide(desc->Width, level),
                           desc->Height == 0 ? 1 : LevelSide(desc->Height, level), depth,
                           layers * desc->FaceCount};
    return LevelBytes(shape);
}

extern "C" uint64_t GetKtx2FileBound(const Ktx2WriteDesc* desc)
{
    if (!ValidDesc(desc)) return 0;
    try {
        Plan plan;
        if (MakePlan(*desc, &plan) != Ktx2Ok) return 0;
        const uint32_t alignment = LevelAlignment(plan.form.blockBytes);
        uint64_t bound = plan.headerEnd;
        for (uint32_t level = 0; level < desc->LevelCount; ++level)
            bound += alignment + StoredBound(*desc, plan.levelSizes[level]);
        return bound;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

extern "C" Ktx2Result WriteKtx2File(const Ktx2WriteDesc* desc, const uint8_t* const* levels, uint8_t* target,
                                    uint64_t targetSize, uint64_t* fileSize)
{
    if (!ValidDesc(desc) || levels == nullptr || target == nullptr || fileSize == nullptr) return Ktx2BadArgument;
    try {
        Plan plan;
        const Ktx2Result planned = MakePlan(*desc, &plan);
        if (planned != Ktx2Ok) return planned;
        for (uint32_t level = 0; level < desc->LevelCount; ++level) {
            if (levels[level] == nullptr) return Ktx2BadArgument;
        }
        if (targetSize < plan.headerEnd) return Ktx2BadArgument;
        WritePrefix(*desc, plan, target);

        // Supercompressed levels need no alignment.
        const uint32_t alignment =
            desc->Supercompression == KTX2_SUPERCOMPRESSION_NONE ? LevelAlignment(plan.form.blockBytes) : 1;
        uint64_t at = plan.headerEnd;
        for (uint32_t level = desc->LevelCount; level-- > 0;) {
            const uint64_t start = AlignUp(at, alignment);
            if (start > targetSize) return Ktx2BadArgument;
            const uint64_t room = targetSize - start;
            const uint64_t size = plan.levelSizes[level];
            if (desc->Supercompression == KTX2_SUPERCOMPRESSION_NONE && room < size) return Ktx2BadArgument;
            std::memset(target + at, 0, start - at);
            uint64_t stored = 0;
            const Ktx2Result result = StoreLevel(*desc, plan, levels[level], size, target + start, room, &stored);
            if (result != Ktx2Ok) return result;
            uint8_t* entry = target + kLevelIndexOffset + KTX2_LEVEL_ENTRY_SIZE * level;
            Write64(entry, start);
            Write64(entry + 8, stored);
            Write64(entry + 16, size);
            at = start + stored;
        }
        *fileSize = at;
        return Ktx2Ok;
    } catch (const std::bad_alloc&) {
        return Ktx2BadArgument;
    }
}

extern "C" Ktx2Result WriteKtx2Header(const Ktx2WriteDesc* desc, uint8_t* target, uint64_t targetSize,
                                      uint64_t* headerSize, uint64_t* levelOffsets)
{
    if (!ValidDesc(desc) || headerSize == nullptr || levelOffsets == nullptr) return Ktx2BadArgument;
    if (desc->Supercompression != KTX2_SUPERCOMPRESSION_NONE) return Ktx2BadArgument;
    try {
        Plan plan;
        const Ktx2Result planned = MakePlan(*desc, &plan);
        if (planned != Ktx2Ok) return planned;
        // The same places WriteKtx2File gives the levels.
        const uint32_t alignment = LevelAlignment(plan.form.blockBytes);
        uint64_t at = plan.headerEnd;
        for (uint32_t level = desc->LevelCount; level-- > 0;) {
            levelOffsets[level] = AlignUp(at, alignment);
            at = levelOffsets[level] + plan.levelSizes[level];
        }
        *headerSize = plan.headerEnd;
        if (target == nullptr) return Ktx2Ok;
        if (targetSize < plan.headerEnd) return Ktx2BadArgument;
        WritePrefix(*desc, plan, target);
        for (uint32_t level = 0; level < desc->LevelCount; ++level) {
            uint8_t* entry = target + kLevelIndexOffset + KTX2_LEVEL_ENTRY_SIZE * level;
            Write64(entry, levelOffsets[level]);
            Write64(entry + 8, plan.levelSizes[level]);
            Write64(entry + 16, plan.levelSizes[level]);
        }
        return Ktx2Ok;
    } catch (const std::bad_alloc&) {
        return Ktx2BadArgument;
    }
}

extern "C" Ktx2Result StoreKtx2Bytes(const Ktx2WriteDesc* desc, const uint8_t* from, uint8_t* to, uint64_t size)
{
    if (!ValidDesc(desc) || (size != 0 && (from == nullptr || to == nullptr))) return Ktx2BadArgument;
    FormatForm form;
    if (!FindWritableForm(desc->Format, desc->Flags, &form)) return Ktx2BadFormat;
    ToStoredBytes(form.conversion, from, to, size);
    return Ktx2Ok;
}

extern "C" int32_t HasBC1TransparentBlocks(const uint8_t* blocks, uint64_t size)
{
    if (blocks == nullptr) return 0;
    for (uint64_t at = 0; at + 8 <= size; at += 8) {
        const uint8_t* block = blocks + at;
        if (Read16(block) > Read16(block + 2)) continue;  // four-colour block
        const uint32_t indices = Read32(block + 4);
        for (int pixel = 0; pixel < 16; ++pixel) {
            if (((indices >> (2 * pixel)) & 3u) == 3u) return 1;
        }
    }
    return 0;
}
