#include "TextureFilePair.h"

#include "DirectoryLock.h"

namespace {

constexpr uint32_t kMagic = 0x4B41424D;  // "MBAK" read as a little-endian word
constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kRecordSize = 8;
constexpr uint32_t kUncompressedContent = 1;
constexpr uint32_t kCompressedContent = 0;

void WriteHeader(OutputFile& file, uint32_t width, uint32_t height, uint32_t levelCount)
{
    file.WriteU32(kMagic);
    file.WriteU32(1);
    file.WriteU32(width);
    file.WriteU32(height);
    file.WriteU32(levelCount);
    file.WriteU32(1);
}

void WriteRecord(OutputFile& file, uint32_t contentCode)
{
    file.WriteU32(contentCode);
    file.WriteU32(kHeaderSize + kRecordSize);
}

}  // namespace

TextureFilePair::TextureFilePair(const char* programName, const std::string& baseName)
    : uncompressed(programName, baseName + ".mbu"), compressed(programName, baseName + ".mbc")
{
}

void TextureFilePair::WriteHeaders(uint32_t width, uint32_t height, uint32_t levelCount)
{
    WriteHeader(uncompressed, width, height, levelCount);
    WriteHeader(compressed, width, height, levelCount);
    WriteRecord(uncompressed, kUncompressedContent);
    WriteRecord(compressed, kCompressedContent);
}

void TextureFilePair::WriteUncompressedSize(uint32_t size) { uncompressed.WriteU32(size); }

void TextureFilePair::WriteUncompressedBytes(const uint8_t* data, size_t size)
{
    uncompressed.WriteBytes(data, size);
}

void TextureFilePair::WriteCompressedLevel(const uint8_t* data, uint32_t size)
{
    compressed.WriteU32(size);
    compressed.WriteBytes(data, size);
}

void TextureFilePair::Commit()
{
    uncompressed.Close();
    compressed.Close();
    // Runs writing the same base at the same time each put both their files
    // in place under the lock, so the pair left is always from one run.
    DirectoryLock lock(DirectoryOf(uncompressed.FinalName()));
    uncompressed.Commit();
    compressed.Commit();
    lock.Sync();
}
