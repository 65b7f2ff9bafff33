#include "MipbakeFile.h"

#include <string>

namespace {

constexpr size_t kHeaderBytes = 32;  // header and record
constexpr uint32_t kDataOffset = 32;
constexpr uint32_t kRgbContent = 1;
constexpr uint32_t kBc1Content = 0;

uint32_t ReadU32(const uint8_t* at)
{
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

bool IsPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Levels of the full chain: down to the level whose smaller side is 1.
uint32_t ChainLength(uint32_t width, uint32_t height)
{
    uint32_t smaller = width < height ? width : height;
    uint32_t count = 1;
    for (; smaller > 1; smaller /= 2) ++count;
    return count;
}

std::string Sides(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

StructureVerdict CheckHeader(const uint8_t* data, MipbakeFile& file)
{
    if (ReadU32(data) != 0x4B41424D) return StructureVerdict::Damaged("not a mipbake file (no MBAK at the start)");
    const uint32_t constants[][2] = {{4, ReadU32(data + 4)}, {20, ReadU32(data + 20)}};
    for (const auto& field : constants) {
        if (field[1] != 1) {
            return StructureVerdict::Damaged("header field at byte " + std::to_string(field[0]) + " is " +
                                             std::to_string(field[1]) + ", not 1");
        }
    }
    if (file.content == MipbakeContent::Unknown) {
        return StructureVerdict::Damaged("unknown content code " + std::to_string(file.contentCode));
    }
    const uint32_t dataOffset = ReadU32(data + 28);
    if (dataOffset != kDataOffset) {
        return StructureVerdict::Damaged("data offset is " + std::to_string(dataOffset) + ", not 32");
    }
    if (!IsPowerOfTwo(file.width) || !IsPowerOfTwo(file.height)) {
        return StructureVerdict::Damaged("sides " + Sides(file.width, file.height) + " are not powers of two");
    }
    const uint32_t chain = ChainLength(file.width, file.height);
    if (file.levelCount == 0 || file.levelCount > chain) {
        return StructureVerdict::Damaged("level count is " + std::to_string(file.levelCount) + ", " +
                                         Sides(file.width, file.height) + " has 1 to " + std::to_string(chain));
    }
    return StructureVerdict::Sound();
}

StructureVerdict ReadLevels(const uint8_t* data, size_t size, MipbakeFile& file)
{
    uint64_t offset = kHeaderBytes;
    for (uint32_t i = 0; i < file.levelCount; ++i) {
        const std::string name = "level " + std::to_string(i);
        const uint32_t width = file.width >> i, height = file.height >> i;
        if (size - offset < 4) {
            return StructureVerdict::Damaged("cut before the size field of " + name + " (file has " +
                                             std::to_string(size) + " bytes)");
        }
        const uint64_t expected = MipbakeLevelSize(file.content, width, height);
        const uint32_t sizeField = ReadU32(data + offset);
        if (sizeField != expected) {
            return StructureVerdict::Damaged(name + " (" + Sides(width, height) + ") has size field " +
                                             std::to_string(sizeField) + ", not " + std::to_string(expected));
        }
        offset += 4;
        if (size - offset < expected) {
            return StructureVerdict::Damaged("cut in " + name + ": " + std::to_string(size - offset) + " of " +
                                             std::to_string(expected) + " bytes present");
        }
        file.levels.push_back({width, height, offset, expected});
        offset += expected;
    }
    if (offset != size) {
        return StructureVerdict::Damaged(std::to_string(size - offset) + " bytes after the last level");
    }
    return StructureVerdict::Sound();
}

}  // namespace

uint64_t MipbakeLevelSize(MipbakeContent content, uint32_t width, uint32_t height)
{
    switch (content) {
    case MipbakeContent::Rgb:
        return uint64_t{width} * height * 3;
    case MipbakeContent::Bc1:
        return ((uint64_t{width} + 3) / 4) * ((uint64_t{height} + 3) / 4) * 8;
    case MipbakeContent::Unknown:
        break;
    }
    return 0;
}

MipbakeFile ReadMipbakeFile(const uint8_t* data, size_t size)
{
    MipbakeFile file;
    if (size < kHeaderBytes) {
        file.verdict = StructureVerdict::Damaged("cut in the header: " + std::to_string(size) + " of 32 bytes present");
        return file;
    }
    file.width = ReadU32(data + 8);
    file.height = ReadU32(data + 12);
    file.levelCount = ReadU32(data + 16);
    file.contentCode = ReadU32(data + 24);
    file.content = file.contentCode == kRgbContent   ? MipbakeContent::Rgb
                   : file.contentCode == kBc1Content ? MipbakeContent::Bc1
                                                     : MipbakeContent::Unknown;
    file.verdict = CheckHeader(data, file);
    if (file.verdict.IsSound()) file.verdict = ReadLevels(data, size, file);
    return file;
}
