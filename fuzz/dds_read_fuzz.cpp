// The DDS reader on arbitrary bytes. A file it accepts must describe levels
// that lie inside it and match their formats' sizes; every level must copy
// out and the smallest must decode; written again, the texture must read the same.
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
    if (info.LevelCount > GetDdsFullLevelCount(info.Width, info.Height)) Fail("more levels than the chain");
    uint64_t end = info.HeaderSize;
    for (uint32_t i = 0; i < info.LevelCount; ++i) {
        const DdsLevelInfo& level = info.Levels[i];
        if (level.Offset != end || level.Size > size || level.Offset > size - level.Size) Fail("level outside");
        end = level.Offset + level.Size;
        std::vector<uint8_t> memory(level.Size);
        const TextureDesc desc = Describe(level.Width, level.Height, info.Format, memory);
        if (GetTextureDataSize(&desc) != level.Size) Fail("level size does not match its format");
        if (ReadDdsLevel(&info, data, size, i, memory.data(), level.Size) != DdsOk) Fail("level not readable");
        if (i + 1 == info.LevelCount) {
            std::vector<uint8_t> pixels(uint64_t{level.Width} * level.Height * 4);
            const TextureDesc target = Describe(level.Width, level.Height, FormatRGBA8, pixels);
            if (ConvertTexture(&desc, &target, nullptr, nullptr, 0, 0) != ConvertOk) Fail("level not decodable");
        }
    }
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
    std::vector<uint8_t> file(DDS_MAX_HEADER_SIZE);
    uint32_t headerSize = 0;
    if (WriteDdsHeader(&desc, file.data(), DDS_MAX_HEADER_SIZE, &headerSize) != DdsOk)
        Fail("a texture read is not writable");
    file.resize(headerSize);
    for (uint32_t i = 0; i < info.LevelCount; ++i) {
        const DdsLevelInfo& level = info.Levels[i];
        const size_t offset = file.size();
        file.resize(offset + level.Size);
        if (ReadDdsLevel(&info, data, size, i, file.data() + offset, level.Size) != DdsOk ||
            WriteDdsLevel(info.Format, file.data() + offset, file.data() + offset, level.Size) != DdsOk)
            Fail("level not rewritable");
    }
    DdsInfo again{};
    again.StructSize = sizeof again;
    if (ReadDdsInfo(file.data(), file.size(), &again) != DdsOk) Fail("rewritten file not readable");
    if (again.Width != info.Width || again.Height != info.Height || again.LevelCount != info.LevelCount ||
        again.Format != info.Format || again.Conversion != 0 || (again.Flags & desc.Flags) != desc.Flags ||
        again.TagWordCount != info.TagWordCount)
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
