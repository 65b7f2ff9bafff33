#include "SourceImage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "DdsSource.h"
#include "ImageDecoding.h"
#include "texconv/texconv.h"

namespace {

bool StartsWithDdsMagic(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw InputFailure(std::strerror(errno));
    char magic[4] = {};
    const bool dds = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "DDS ", 4) == 0;
    std::fclose(file);
    return dds;
}

}  // namespace

SourceImage LoadSourceImage(const std::string& path)
{
    // DDS files are read by the library's own DDS module, never by FreeImage.
    if (StartsWithDdsMagic(path)) return LoadDdsSource(path);
    return DecodeImageFile(path);
}
