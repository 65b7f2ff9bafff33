/*
 * Takes a blocking exclusive flock on a directory descriptor, held until the destructor closes it;
 * DirectoryOf() derives the directory from a file path.
 */
#include "DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

DirectoryLock::DirectoryLock(const std::string& directory)
    : fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (fd < 0) return;
    // A signal may interrupt the wait, which is then started again.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

DirectoryLock::~DirectoryLock()
{
    if (fd >= 0) close(fd);
}

void DirectoryLock::Sync()
{
    if (fd >= 0) fsync(fd);
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
