// An exclusive flock on a directory, held while the object lives, so that
// runs writing into the same directory put their files in place one after
// the other.
#pragma once

#include <string>

class DirectoryLock {
public:
    // Waits for the lock. A directory that cannot be opened for reading is
    // not locked (the commit then goes ahead unguarded).
    explicit DirectoryLock(const std::string& directory);
    ~DirectoryLock();

    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Writes the directory's entries to disk, so that renames survive a crash.
    void Sync();

private:
    int fd;
};

// The directory part of a path: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& path);
