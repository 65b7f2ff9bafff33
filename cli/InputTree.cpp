#include "InputTree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

bool SameFolder(const FolderId& a, const FolderId& b) { return a.device == b.device && a.inode == b.inode; }

FolderId IdOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

class TreeWalk {
public:
    TreeWalk(const TreeWalkRules& rules, InputTree& tree) : rules(rules), tree(tree) {}

    void Folder(const std::string& path, const std::string& relative, const FolderId& id)
    {
        // Without links there is no way back up, but a bind mount can still
        // hold its own parent.
        if (IsOnPath(id)) {
            ++tree.skipped;
            return;
        }
        std::vector<std::string> names;
        if (!ReadNames(path, names)) return;
        walking.push_back(id);
        for (const std::string& name : names) Entry(Joined(path, name), relative + name, name);
        walking.pop_back();
    }

private:
    bool IsOnPath(const FolderId& id) const
    {
        return std::any_of(walking.begin(), walking.end(), [&](const FolderId& on) { return SameFolder(on, id); });
    }

    bool IsExcluded(const FolderId& id) const
    {
        return std::any_of(rules.excluded.begin(), rules.excluded.end(),
                           [&](const FolderId& excluded) { return SameFolder(excluded, id); });
    }

    // The folder's entries but "." and "..", read before any of them is
    // walked so that one folder is open at a time, however deep the tree.
    bool ReadNames(const std::string& path, std::vector<std::string>& names)
    {
        DIR* const folder = opendir(path.c_str());
        if (folder == nullptr) {
            tree.errors.push_back({path, std::strerror(errno)});
            return false;
        }
        errno = 0;
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        const int error = errno;
        closedir(folder);
        if (error != 0) {
            tree.errors.push_back({path, std::strerror(error)});
            return false;
        }
        return true;
    }

    void Entry(const std::string& path, const std::string& relative, const std::string& name)
    {
        if (name[0] == '.') {
            ++tree.skipped;
            return;
        }
        struct stat status;
        if (lstat(path.c_str(), &status) != 0) {
            // An entry gone since the folder was read is as if it had not been there.
            if (errno != ENOENT) tree.errors.push_back({path, std::strerror(errno)});
            return;
        }
        if (S_ISLNK(status.st_mode)) {
            struct stat target;
            if (stat(path.c_str(), &target) != 0) {
                // A dangling link of a wanted name is taken: opening it says what is wrong.
                Take(path, relative, name);
                return;
            }
            if (S_ISDIR(target.st_mode)) {
                ++tree.skipped;
                return;
            }
            status = target;
        }
        if (S_ISDIR(status.st_mode)) {
            if (IsExcluded(IdOf(status))) {
                ++tree.skipped;
            } else {
                Folder(path, relative + "/", IdOf(status));
            }
        } else if (S_ISREG(status.st_mode)) {
            Take(path, relative, name);
        } else {
            ++tree.skipped;  // a device, pipe or socket: never an image, and reading a pipe would block
        }
    }

    void Take(const std::string& path, const std::string& relative, const std::string& name)
    {
        if (!rules.wanted || rules.wanted(name)) {
            tree.files.push_back({path, relative});
        } else {
            ++tree.skipped;
        }
    }

    const TreeWalkRules& rules;
    InputTree& tree;
    std::vector<FolderId> walking;  // the folders being walked, root first
};

}  // namespace

bool FindFolderId(const std::string& path, FolderId& id)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    id = IdOf(status);
    return true;
}

InputTree WalkInputTree(const std::string& root, const TreeWalkRules& rules)
{
    InputTree tree;
    struct stat status;
    if (stat(root.c_str(), &status) != 0) {
        tree.errors.push_back({root, std::strerror(errno)});
    } else if (!S_ISDIR(status.st_mode)) {
        tree.errors.push_back({root, std::strerror(ENOTDIR)});
    } else {
        TreeWalk(rules, tree).Folder(root, "", IdOf(status));
    }
    std::sort(tree.files.begin(), tree.files.end(),
              [](const TreeFile& a, const TreeFile& b) { return a.relative < b.relative; });
    return tree;
}
