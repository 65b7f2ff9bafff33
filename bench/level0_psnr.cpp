// RGB PSNR of the full-size level of a BC1 mipmap file against its source
// image, the blocks decoded by texconv.
//
//   level0_psnr <source image> <file.mbc | file.dds>
//
// .mbc: 24-byte header (magic "MBAK", width at 8, height at 12), 8-byte
// record, then per level a 32-bit size and the blocks; block rows run from
// the bottom of the image up. .dds: 128 bytes of header (height at 12, width
// at 16, four-character code "DXT1" at 84), then the level's blocks, block
// rows from the top down.
#include "support/BenchImage.h"
#include "support/Psnr.h"
#include "support/TexconvCalls.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset)
{
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct Level {
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* blocks = nullptr;
    bool bottomUp = false;
};

bool FindLevel0(const std::vector<uint8_t>& file, bool dds, Level& level, std::string& error)
{
    size_t offset = 0;
    if (dds) {
        if (file.size() < 128 || std::memcmp(file.data(), "DDS ", 4) != 0 ||
            std::memcmp(file.data() + 84, "DXT1", 4) != 0) {
            error = "not a DXT1 .dds file";
            return false;
        }
        level.height = ReadU32(file, 12);
        level.width = ReadU32(file, 16);
        offset = 128;
    } else {
        if (file.size() < 36 || std::memcmp(file.data(), "MBAK", 4) != 0 || ReadU32(file, 24) != 0) {
            error = "not a BC1 .mbc file";
            return false;
        }
        level.width = ReadU32(file, 8);
        level.height = ReadU32(file, 12);
        level.bottomUp = true;
        offset = 36;
    }
    const uint64_t bytes = uint64_t((level.width + 3) / 4) * ((level.height + 3) / 4) * 8;
    if (!dds && ReadU32(file, 32) != bytes) {
        error = "level 0 size does not match the header";
        return false;
    }
    if (level.width == 0 || level.height == 0 || file.size() < offset + bytes) {
        error = "level 0 is missing or cut short";
        return false;
    }
    level.blocks = file.data() + offset;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source image> <file.mbc | file.dds>\n", argv[0]);
        return 2;
    }
    bench::BenchImage source;
    std::string error;
    if (!bench::LoadImageBgra(argv[1], source, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
        return 1;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Level level;
    if (!FindLevel0(file, EndsWith(argv[2], ".dds"), level, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[2], error.c_str());
        return 1;
    }
    if (level.width != source.width || level.height != source.height) {
        std::fprintf(stderr, "%s: level 0 is %ux%u, the source %ux%u\n", argv[0], level.width, level.height,
                     source.width, source.height);
        return 1;
    }
    std::vector<uint8_t> decoded;
    const ConvertResult result =
        bench::ConvertPacked(level.width, level.height, FormatBC1, level.blocks, FormatRGBA8, decoded);
    if (result != ConvertOk) {
        std::fprintf(stderr, "%s: texconv could not decode BC1: %s\n", argv[0], bench::ConvertResultName(result));
        return 1;
    }
    if (level.bottomUp) {
        const size_t rowBytes = size_t(level.width) * 4;
        std::vector<uint8_t> row(rowBytes);
        for (uint32_t y = 0; y < level.height / 2; ++y) {
            uint8_t* top = &decoded[y * rowBytes];
            uint8_t* bottom = &decoded[(level.height - 1 - y) * rowBytes];
            std::memcpy(row.data(), top, rowBytes);
            std::memcpy(top, bottom, rowBytes);
            std::memcpy(bottom, row.data(), rowBytes);
        }
    }
    std::printf("%s\n", bench::FormatDb(bench::RgbPsnr(source.bgra.data(), decoded.data(), source.PixelCount())).c_str());
    return 0;
}
