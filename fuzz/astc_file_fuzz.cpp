// The .astc file reader on arbitrary bytes. A file it accepts must hold the
// blocks its header calls for; a 2D one must decode through ConvertTexture
// and give the same header when written again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "texconv/astcfile.h"
#include "texconv/texconv.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "astc_file_fuzz: %s\n", what);
    std::abort();
}

// Decoding stays cheap: at most this many pixels.
constexpr uint64_t kMaxPixels = 1 << 16;

void CheckTexture(const AstcFileInfo& info, const uint8_t* data, size_t size)
{
    uint8_t header[ASTC_FILE_HEADER_SIZE];
    if (WriteAstcFileHeader(info.Format, info.Width, info.Height, header, sizeof header) != AstcFileOk)
        Fail("a texture read is not writable");
    if (std::memcmp(header, data, sizeof header) != 0) Fail("the header written again differs");
    if (uint64_t{info.Width} * info.Height > kMaxPixels) return;
    // The file does not say which profile made it: the size picks one.
    const int32_t format = info.Format + static_cast<int32_t>(size % 3);
    std::vector<uint8_t> blocks(data + info.DataOffset, data + info.DataOffset + info.DataSize);
    const TextureDesc source{sizeof(TextureDesc), info.Width, info.Height, 0, format,
                             static_cast<uint32_t>(blocks.size()), blocks.data()};
    if (GetTextureDataSize(&source) != info.DataSize) Fail("block data size differs from the library's");
    std::vector<uint8_t> pixels(uint64_t{info.Width} * info.Height * 16);
    const TextureDesc target{sizeof(TextureDesc), info.Width, info.Height, 0, FormatRGBAFloat,
                             static_cast<uint32_t>(pixels.size()), pixels.data()};
    if (ConvertTexture(&source, &target, nullptr, nullptr, 0, 0) != ConvertOk) Fail("blocks not decodable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AstcFileInfo info{};
    info.StructSize = sizeof info;
    const AstcFileResult result = ReadAstcFileInfo(data, size, &info);
    if (result != AstcFileOk && result != AstcFileTrailingData) {
        if (info.Width != 0 || info.DataSize != 0 || info.Format != -1) Fail("failed read left a description");
        return 0;
    }
    if (info.DataOffset != ASTC_FILE_HEADER_SIZE || info.DataSize > size - info.DataOffset ||
        info.DataOffset + info.DataSize + info.TrailingSize != size) {
        Fail("blocks outside the file");
    }
    if ((result == AstcFileTrailingData) != (info.TrailingSize != 0)) Fail("trailing data verdict wrong");
    if (info.Format >= 0) CheckTexture(info, data, size);
    return 0;
}
