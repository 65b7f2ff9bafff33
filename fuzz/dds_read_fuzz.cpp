// The DDS reader on arbitrary bytes. A file it accepts must describe levels
// that lie inside it and match their formats' sizes, for every face, layer
// and slice; the first and last image of every level must copy out and the
// smallest must decode; written again, the texture must read the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "texconv/dds.h"
#include "texconv/texconv.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "dds_read_fuzz: %s\n", what);
    std::abort();
}

TextureDesc Describe(uint32_t width, uint32_t height, int32_t format, std::vector<uint8_t>& memory)
{
    TextureDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = width;
    desc.Height = height;
    desc.Format = format;
    desc.DataSize = static_cast<uint32_t>(memory.size());
    desc.Data = memory.data();
    return desc;
}

void CheckLevels(const DdsInfo& info, const uint8_t* data, size_t size)
{
    if (info.LevelCount == 0 || info.LevelCount > DDS_MAX_LEVELS) Fail("level count out of range");
    const uint32_t widest = std::max(std::max(info.Width, info.Height), info.Depth);
    if (info.LevelCount > GetDdsFullLevelCount(widest, 1)) Fail("more levels than the chain");
    if (info.ImageCount == 0 || info.ImageCount != info.FaceCount * info.LayerCount) Fail("image count wrong");
    uint64_t end = info.HeaderSize;
    for (uint32_t i = 0; i < info.LevelCount; ++i) {
        const DdsLevelInfo& level = info.Levels[i];
        const uint32_t depth = GetDdsLevelDepth(&info, i);
        if (level.Offset != end || info.StoredSizes[i] > size || level.Offset > size - info.StoredSizes[i])
            Fail("level outside");
        end = level.Offset + uint64_t{info.StoredSizes[i]} * depth;
        std::vector<uint8_t> memory(level.Size);
        const TextureDesc desc = Describe(level.Width, level.Height, info.Format, memory);
        if (GetTextureDataSize(&desc) != level.Size) Fail("level size does not match its format");
        for (uint32_t image : {0u, info.ImageCount - 1}) {
            for (uint32_t slice : {0u, depth - 1}) {
                if (ReadDdsImage(&info, data, size, image, i, slice, memory.data(), level.Size) != DdsOk)
                    Fail("level not readable");
            }
        }
        if (i + 1 == info.LevelCount) {
            std::vector<uint8_t> pixels(uint64_t{level.Width} * level.Height * 4);
            const TextureDesc target = Describe(level.Width, level.Height, FormatRGBA8, pixels);
            if (ConvertTexture(&desc, &target, nullptr, nullptr, 0, 0) != ConvertOk) Fail("level not decodable");
        }
    }
    if (end - info.HeaderSize != info.ImageStride) Fail("image stride is not the chain's bytes");
    if (info.DataEnd > size || info.DataEnd != info.HeaderSize + info.ImageStride * info.ImageCount)
        Fail("images outside");
}

// Writing the description and the levels again must give a file that reads
// as the same texture.
void CheckRewrite(const DdsInfo& info, const uint8_t* data, size_t size)
{
    DdsWriteDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = info.Width;
    desc.Height = info.Height;
    desc.LevelCount = info.LevelCount;
    desc.Format = info.Format;
    desc.Flags = info.Flags & (DDS_FLAG_SRGB | DDS_FLAG_NORMAL_MAP);
    desc.TagWordCount = info.TagWordCount;
    desc.TagWords = info.TagWords;
    desc.Kind = info.Kind;
    desc.LayerCount = info.LayerCount;
    desc.Depth = info.Depth;
    // A partial cube map has no form the writer writes; neither has a
    // texture whose data would grow beyond what a fuzz run should allocate.
    if (info.Kind == DdsKindCube && info.FaceCount != 6) return;
    if (info.DataEnd > (uint64_t{1} << 24)) return;
    std::vector<uint8_t> file(DDS_MAX_HEADER_SIZE);
    uint32_t headerSize = 0;
    if (WriteDdsHeader(&desc, file.data(), DDS_MAX_HEADER_SIZE, &headerSize) != DdsOk)
        Fail("a texture read is not writable");
    file.resize(headerSize);
    for (uint32_t image = 0; image < info.ImageCount; ++image) {
        for (uint32_t i = 0; i < info.LevelCount; ++i) {
            const DdsLevelInfo& level = info.Levels[i];
            for (uint32_t slice = 0; slice < GetDdsLevelDepth(&info, i); ++slice) {
                const size_t offset = file.size();
                file.resize(offset + level.Size);
                if (ReadDdsImage(&info, data, size, image, i, slice, file.data() + offset, level.Size) != DdsOk ||
                    WriteDdsLevel(info.Format, file.data() + offset, file.data() + offset, level.Size) != DdsOk)
                    Fail("level not rewritable");
            }
        }
    }
    DdsInfo again{};
    again.StructSize = sizeof again;
    if (ReadDdsInfo(file.data(), file.size(), &again) != DdsOk) Fail("rewritten file not readable");
    if (again.Width != info.Width || again.Height != info.Height || again.LevelCount != info.LevelCount ||
        again.Format != info.Format || again.Conversion != 0 || (again.Flags & desc.Flags) != desc.Flags ||
        again.TagWordCount != info.TagWordCount || again.Kind != info.Kind || again.ImageCount != info.ImageCount ||
        again.Depth != info.Depth || again.DataEnd != file.size())
        Fail("rewritten file reads as another texture");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DdsInfo info{};
    info.StructSize = sizeof info;
    if (ReadDdsInfo(data, size, &info) != DdsOk) {
        if (info.LevelCount != 0 || info.Width != 0) Fail("failed read left a description");
        return 0;
    }
    CheckLevels(info, data, size);
    CheckRewrite(info, data, size);
    return 0;
}
