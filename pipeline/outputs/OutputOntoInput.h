// Outputs that would replace an input of the same run: the same file under
// any name (a symlink, a hard link, "./a.dds" for "a.dds") is refused and
// left as it is, never converted from its own decode.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

// A file's identity, device and inode, of what the path leads to (stat
// follows symbolic links).
using FileId = std::pair<dev_t, ino_t>;

// False when the path names no file that can be reached.
bool FindFileId(const std::string& path, FileId& id);

// True when both paths lead to one existing file.
bool IsSameFile(const std::string& first, const std::string& second);

// Why an input is not converted when its output is the input itself, or
// another input of the run.
std::string OwnOutputReason(const std::string& output);
std::string OtherInputReason(const std::string& output);
