#include "SourceImage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ImageDecoding.h"
#include "textures/TextureOpening.h"
#include "StoredTextureSource.h"

namespace {

// Closes the input when the load is over, however it ends.
class OpenInput {
public:
    explicit OpenInput(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (fd < 0) throw InputFailure(std::strerror(errno));
    }
    ~OpenInput() { close(fd); }
    OpenInput(const OpenInput&) = delete;
    OpenInput& operator=(const OpenInput&) = delete;

    bool StartsWithTextureMagic() const
    {
        char magic[4] = {};
        return pread(fd, magic, 4, 0) == 4 && IsStoredTextureMagic(magic);
    }

    const int fd;
};

}  // namespace

SourceImage LoadSourceImage(const std::string& path)
{
    const OpenInput input(path);
    // Texture files are read by their containers' readers (the texture model),
    // never by FreeImage.
    if (input.StartsWithTextureMagic()) return LoadStoredTextureSource(path);
    return DecodeImageFile(input.fd, path);
}
