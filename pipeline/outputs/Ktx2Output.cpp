#include "Ktx2Output.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "InputFailure.h"
#include "OutputWriting.h"
#include "SourceRecord.h"
#include "texconv/LevelSide.h"
#include "texconv/dds.h"
#include "texconv/ktx2.h"

namespace {

uint32_t Ktx2Flags(const DdsContent& content)
{
    uint32_t flags = (content.flags & DDS_FLAG_SRGB) ? KTX2_FLAG_SRGB : 0;
    if (content.flags & DDS_FLAG_PREMULTIPLIED) flags |= KTX2_FLAG_PREMULTIPLIED;
    if (content.format == FormatBC1) {
        // BC1 blocks that use the transparent colour need the RGBA vkFormat.
        for (const EncodedLevel& level : content.levels) {
            if (HasBC1TransparentBlocks(level.data.get(), level.size)) flags |= KTX2_FLAG_BC1_ALPHA;
        }
    }
    return flags;
}

// One buffer per level holding every layer, face and slice of it, as KTX2
// stores a level; DdsContent holds cube maps and arrays image by image, each
// with its chain, and volumes level by level, each with its slices.
std::vector<std::vector<uint8_t>> GatherLevels(const DdsContent& content)
{
    std::vector<std::vector<uint8_t>> gathered(content.levelCount);
    auto append = [](std::vector<uint8_t>& level, const EncodedLevel& part) {
        level.insert(level.end(), part.data.get(), part.data.get() + part.size);
    };
    if (content.kind == DdsKind3D) {
        size_t next = 0;
        for (uint32_t level = 0; level < content.levelCount; ++level) {
            const uint32_t slices = texconv::LevelSide(content.depth, level);
            for (uint32_t slice = 0; slice < slices && next < content.levels.size(); ++slice)
                append(gathered[level], content.levels[next++]);
        }
        return gathered;
    }
    const size_t images = content.levels.size() / content.levelCount;
    for (uint32_t level = 0; level < content.levelCount; ++level) {
        for (size_t image = 0; image < images; ++image)
            append(gathered[level], content.levels[image * content.levelCount + level]);
    }
    return gathered;
}

// Fills in the data hash of the source record of a whole file in memory.
void SealSourceRecord(uint8_t* file, uint64_t size)
{
    Ktx2Info info{};
    info.StructSize = sizeof info;
    Ktx2KeyValue pair{};
    if (ReadKtx2Info(file, size, &info) != Ktx2Ok ||
        FindKtx2KeyValue(&info, file, size, kSourceRecordKey, &pair) != Ktx2Ok || pair.ValueSize == 0) {
        throw InputFailure("cannot find the source record in the KTX2 file");
    }
    const std::string text(reinterpret_cast<const char*>(pair.Value), pair.ValueSize - 1);
    const size_t digits = static_cast<size_t>(pair.Value - file) + DataHashPosition(text);
    const std::string hash = FileDataHash(file, size, digits);
    std::memcpy(file + digits, hash.data(), hash.size());
}

}  // namespace

uint64_t WriteKtx2TextureFile(const std::string& path, const DdsContent& content, int zstdLevel)
{
    const EncodedLevel& top = content.levels.front();
    std::vector<uint8_t> recipe;
    for (uint32_t word : content.tagWords) {
        for (int shift = 0; shift < 32; shift += 8) recipe.push_back(static_cast<uint8_t>(word >> shift));
    }
    // The source record's text with its NUL.
    const std::vector<Ktx2KeyValue> keys = {
        {kKtx2RecipeKey, 0, recipe.data(), static_cast<uint32_t>(recipe.size())},
        {kSourceRecordKey, 0, reinterpret_cast<const uint8_t*>(content.sourceRecord.c_str()),
         static_cast<uint32_t>(content.sourceRecord.size() + 1)}};
    Ktx2WriteDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = top.width;
    desc.Height = top.height;
    desc.FaceCount = 1;
    desc.LevelCount = static_cast<uint32_t>(content.levels.size());
    std::vector<std::vector<uint8_t>> gathered;
    if (content.levelCount != 0) {
        // A cube map, array or volume.
        gathered = GatherLevels(content);
        desc.LevelCount = content.levelCount;
        desc.FaceCount = content.kind == DdsKindCube ? 6 : 1;
        desc.Depth = content.kind == DdsKind3D ? content.depth : 0;
        const bool array = content.kind == DdsKindCube ? content.layerCount > 1 : content.kind != DdsKind3D;
        desc.LayerCount = array ? content.layerCount : 0;
        if (content.kind == DdsKind1D) desc.Height = 0;
    }
    desc.Format = content.format;
    desc.Flags = Ktx2Flags(content);
    desc.Supercompression = zstdLevel < 0 ? KTX2_SUPERCOMPRESSION_NONE : KTX2_SUPERCOMPRESSION_ZSTD;
    desc.ZstdLevel = zstdLevel < 0 ? 0 : zstdLevel;
    desc.Writer = "texconv " TEXCONV_VERSION;
    desc.KeyValueCount = recipe.empty() ? 0 : content.sourceRecord.empty() ? 1 : 2;
    desc.KeyValues = keys.data();

    std::vector<const uint8_t*> levels;
    if (gathered.empty()) {
        for (const EncodedLevel& level : content.levels) levels.push_back(level.data.get());
    } else {
        for (const std::vector<uint8_t>& level : gathered) levels.push_back(level.data());
    }
    const uint64_t bound = GetKtx2FileBound(&desc);
    if (bound == 0) throw InputFailure("cannot describe the KTX2 file");
    std::unique_ptr<uint8_t[]> file(new (std::nothrow) uint8_t[bound]);
    if (!file) throw std::bad_alloc();
    uint64_t size = 0;
    const Ktx2Result written = WriteKtx2File(&desc, levels.data(), file.get(), bound, &size);
    if (written != Ktx2Ok) throw InputFailure(std::string("cannot write the KTX2 file: ") + GetKtx2ResultMessage(written));
    if (!content.sourceRecord.empty()) SealSourceRecord(file.get(), size);
    WriteOutputFile(path, [&](OutputFile& output) { output.WriteBytes(file.get(), size); });
    return size;
}

bool NamesKtx2File(const std::string& path)
{
    return path.size() >= 5 && strcasecmp(path.c_str() + path.size() - 5, ".ktx2") == 0;
}
