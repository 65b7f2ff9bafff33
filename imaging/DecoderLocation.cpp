#include "DecoderLocation.h"

#include <dlfcn.h>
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
    // Loaded into another program (the Python package's module): the helper
    // next to the shared object holding this code, which is as trusted as
    // the code itself.
    Dl_info object{};
    if (dladdr(reinterpret_cast<void*>(&FindDecoderHelper), &object) != 0 && object.dli_fname != nullptr) {
        const std::string path = object.dli_fname;
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos && path != program) {
            const std::string candidate = path.substr(0, slash + 1) + kHelperName;
            if (IsExecutableFile(candidate)) return candidate;
        }
    }
    return {};
}
