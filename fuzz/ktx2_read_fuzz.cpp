// The KTX2 reader on arbitrary bytes. A file it accepts must describe levels
// that lie inside it with their formats' sizes; every key/value pair must be
// readable, every level must copy out or inflate, and the smallest level's
// first image must decode; written again, the texture must read the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "texconv/ktx2.h"
#include "texconv/texconv.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "ktx2_read_fuzz: %s\n", what);
    std::abort();
}

// Inflated levels beyond this are not read: a tiny compressed level may
// declare gigabytes.
constexpr uint64_t kMaxLevelBytes = 64u << 20;

void CheckKeyValues(const Ktx2Info& info, const uint8_t* data, size_t size)
{
    for (uint32_t i = 0; i < info.KeyValueCount; ++i) {
        Ktx2KeyValue pair;
        if (GetKtx2KeyValue(&info, data, size, i, &pair) != Ktx2Ok) Fail("listed pair not readable");
        const uint8_t* end = data + size;
        if (reinterpret_cast<const uint8_t*>(pair.Key) < data || pair.Value + pair.ValueSize > end)
            Fail("pair outside the file");
    }
}

void DecodeFirstImage(const Ktx2Info& info, const Ktx2LevelInfo& level, std::vector<uint8_t>& bytes)
{
    TextureDesc source{};
    source.StructSize = sizeof source;
    source.Width = level.Width;
    source.Height = level.Height;
    source.Format = info.Format;
    source.DataSize = GetTextureDataSize(&source);
    source.Data = bytes.data();
    if (source.DataSize == 0 || source.DataSize > bytes.size()) Fail("first image larger than its level");
    std::vector<uint8_t> pixels(uint64_t{level.Width} * level.Height * 4);
    TextureDesc target = source;
    target.Format = FormatRGBA8;
    target.DataSize = static_cast<uint32_t>(pixels.size());
    target.Data = pixels.data();
    if (ConvertTexture(&source, &target, nullptr, nullptr, 0, 0) != ConvertOk) Fail("level not decodable");
}

void CheckRewrite(const Ktx2Info& info, const std::vector<std::vector<uint8_t>>& levels)
{
    Ktx2WriteDesc desc{};
    desc.StructSize = sizeof desc;
    desc.Width = info.Width;
    desc.Height = info.Height;
    desc.Depth = info.Depth;
    desc.LayerCount = info.LayerCount;
    desc.FaceCount = info.FaceCount;
    desc.LevelCount = info.LevelCount;
    desc.Format = info.Format;
    desc.Flags = info.Flags;
    desc.Supercompression = info.Supercompression;
    std::vector<const uint8_t*> pointers;
    for (const auto& level : levels) pointers.push_back(level.data());
    std::vector<uint8_t> file(GetKtx2FileBound(&desc));
    if (file.empty()) Fail("an accepted texture cannot be written");
    uint64_t written = 0;
    if (WriteKtx2File(&desc, pointers.data(), file.data(), file.size(), &written) != Ktx2Ok) Fail("rewrite failed");
    Ktx2Info again{};
    again.StructSize = sizeof again;
    if (ReadKtx2Info(file.data(), written, &again) != Ktx2Ok) Fail("rewritten file not readable");
    if (again.Format != info.Format || again.LevelCount != info.LevelCount || again.Flags != info.Flags)
        Fail("rewritten file describes another texture");
    for (uint32_t i = 0; i < info.LevelCount; ++i) {
        std::vector<uint8_t> level(again.Levels[i].Size);
        if (ReadKtx2Level(&again, file.data(), written, i, level.data(), level.size()) != Ktx2Ok || level != levels[i])
            Fail("rewritten level differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Ktx2Info info{};
    info.StructSize = sizeof info;
    if (ReadKtx2Info(data, size, &info) != Ktx2Ok) return 0;
    if (info.LevelCount == 0 || info.LevelCount > KTX2_MAX_LEVELS) Fail("level count out of range");
    CheckKeyValues(info, data, size);
    std::vector<std::vector<uint8_t>> levels;
    for (uint32_t i = 0; i < info.LevelCount; ++i) {
        const Ktx2LevelInfo& level = info.Levels[i];
        if (level.StoredSize > size || level.Offset > size - level.StoredSize) Fail("level outside");
        if (level.Size > kMaxLevelBytes) return 0;
        std::vector<uint8_t> bytes(level.Size);
        const Ktx2Result read = ReadKtx2Level(&info, data, size, i, bytes.data(), bytes.size());
        if (read == Ktx2DamagedLevel && info.Supercompression == KTX2_SUPERCOMPRESSION_ZSTD) return 0;
        if (read != Ktx2Ok) Fail("level not readable");
        if (i + 1 == info.LevelCount) DecodeFirstImage(info, level, bytes);
        levels.push_back(std::move(bytes));
    }
    CheckRewrite(info, levels);
    return 0;
}
