#include "DecoderLocation.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kHelperName = "texconv-decode";

bool IsExecutableFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindDecoderHelper()
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    const std::string program(self, static_cast<size_t>(length));
    const std::string folder = program.substr(0, program.rfind('/') + 1);
    for (const std::string& candidate :
         {folder + kHelperName, folder + "../libexec/texconv/" + kHelperName}) {
        if (IsExecutableFile(candidate)) return candidate;
    }
    return {};
}
