/*
 * Makes the path one prefix at a time, parents first: "a/b/c" tries "a", "a/b", then "a/b/c".
 */
#include "FolderCreation.h"

#include <sys/stat.h>

#include <cerrno>

int CreateFolderPath(const std::string& folder)
{
    // Starting at index 1 keeps the leading slash of an absolute path from giving an empty first
    // part.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        struct stat status;
        if (mkdir(part.c_str(), 0777) != 0 &&
            !(errno == EEXIST && stat(part.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) {
            return errno == EEXIST ? ENOTDIR : errno;
        }
        if (end == std::string::npos || end + 1 == folder.size()) return 0;
    }
}
