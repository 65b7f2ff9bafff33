// The files below a folder that a tree conversion takes, found in one way for
// every caller (texconv convert -R, and later runs that convert a tree again
// or from Python): the folder is walked to any depth, hidden entries (names
// starting with '.') and symbolic links to folders are left out, so a walk
// never loops, and the files come in one order whatever the file system's.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct TreeFile {
    std::string path;      // the root joined with relative, as it can be opened
    std::string relative;  // below the root, '/' between folders: "rocks/granite.png"
};

struct TreeWalkError {
    std::string path;  // the folder or entry that could not be read
    std::string reason;
};

// A folder on its file system, to leave out of a walk.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
};

struct TreeWalkRules {
    // Takes a file by its name (no folder); every file when empty.
    std::function<bool(const std::string& name)> wanted;
    // Folders not walked into (an output folder inside the tree).
    std::vector<FolderId> excluded;
};

struct InputTree {
    std::vector<TreeFile> files;  // in byte order of relative
    // Entries left out: hidden ones, files not wanted, links to folders,
    // files that are neither regular files nor links to them, excluded
    // folders (each counts once, whatever it holds).
    size_t skipped = 0;
    std::vector<TreeWalkError> errors;
};

// Walks root, which is followed even when it is a link or hidden (the
// caller named it). A root that is no folder gives one error.
InputTree WalkInputTree(const std::string& root, const TreeWalkRules& rules);

// The folder at path, following links; false when there is none.
bool FindFolderId(const std::string& path, FolderId& id);
