#include "DdsFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "DecodeProtocol.h"
#include "BitmapRows.h"
#include "InputFailure.h"

namespace {

std::unique_ptr<uint8_t[]> Allocate(size_t size)
{
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[size]);
    if (!memory) throw InputFailure("out of memory");
    return memory;
}

}  // namespace

DdsFile::DdsFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw InputFailure(std::strerror(errno));
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        throw InputFailure("not a regular file");
    }
    size = static_cast<size_t>(status.st_size);
    void* mapped = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    const int mapError = errno;
    close(fd);
    if (mapped == MAP_FAILED) {
        throw InputFailure(size == 0 ? "empty file" : std::string("cannot map the file: ") + std::strerror(mapError));
    }
    data = static_cast<const uint8_t*>(mapped);
    info.StructSize = sizeof(info);
    const DdsResult result = ReadDdsInfo(data, size, &info);
    if (result != DdsOk) {
        munmap(const_cast<uint8_t*>(data), size);
        throw InputFailure(std::string("unreadable DDS file: ") + GetDdsResultMessage(result));
    }
    if (!SidesWithinLimit(info.Width, info.Height)) {
        munmap(const_cast<uint8_t*>(data), size);
        throw InputFailure("image too large (" + std::to_string(info.Width) + "x" + std::to_string(info.Height) +
                           "): sides may be at most " + std::to_string(kMaxImageSide) + " pixels");
    }
}

DdsFile::~DdsFile() { munmap(const_cast<uint8_t*>(data), size); }

int32_t DdsFile::DecodedFormat() const
{
    if (info.Format == FormatRGBA16 || info.Format == FormatRGBAFloat) return info.Format;
    // High dynamic range data decodes to floats, which keep values above 1.
    if (info.Format == FormatRGBAHalf || info.Format == FormatBC6H || info.Format == FormatBC6HSigned)
        return FormatRGBAFloat;
    return FormatRGBA8;
}

FreeImageHandle DdsFile::DecodeLevel(uint32_t level) const { return BitmapFromTopDownRows(DecodeLevelTexture(level).desc); }

OwnedTexture DdsFile::DecodeLevelTexture(uint32_t level) const
{
    const DdsLevelInfo& stored = info.Levels[level];
    std::unique_ptr<uint8_t[]> blocks = Allocate(stored.Size);
    const DdsResult read = ReadDdsLevel(&info, data, size, level, blocks.get(), stored.Size);
    if (read != DdsOk) throw InputFailure(std::string("unreadable DDS level: ") + GetDdsResultMessage(read));

    TextureDesc source = {sizeof(TextureDesc), stored.Width, stored.Height, 0, info.Format, stored.Size,
                          blocks.get()};
    OwnedTexture decoded;
    decoded.desc = {sizeof(TextureDesc), stored.Width, stored.Height, 0, DecodedFormat(), 0, nullptr};
    decoded.desc.DataSize = GetTextureDataSize(&decoded.desc);
    if (decoded.desc.DataSize == 0) throw InputFailure("DDS level too large");
    decoded.data = Allocate(decoded.desc.DataSize);
    decoded.desc.Data = decoded.data.get();
    const ConvertResult result = ConvertTexture(&source, &decoded.desc, nullptr, nullptr, 0, 0);
    if (result != ConvertOk) throw InputFailure("cannot decode the DDS level (result " + std::to_string(result) + ")");
    return decoded;
}
