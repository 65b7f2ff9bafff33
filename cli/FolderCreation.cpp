#include "FolderCreation.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

int CreateFolderPath(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A file named with a trailing '/' fails as "exists"; what is in the way
    // is a part that is no folder, as for the same name without the '/'.
    if (error == std::errc::file_exists) return ENOTDIR;
    return error.value();
}
