#include "InputTree.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool SameFolder(const FolderId& a, const FolderId& b) { return a.device == b.device && a.inode == b.inode; }

// std::filesystem tells two paths apart only by asking for both again
// (equivalent()); a folder's device and inode are kept instead, from the one
// stat() that finds them.
bool FolderIdOf(const std::string& path, FolderId& id)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    id = {status.st_dev, status.st_ino};
    return true;
}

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

    void Failed(const std::string& path, const std::error_code& error)
    {
        tree.errors.push_back({path, error.message()});
    }

    // The folder's entries, read before any of them is walked so that one
    // folder is open at a time, however deep the tree.
    bool ReadNames(const std::string& path, std::vector<std::string>& names)
    {
        std::error_code error;
        fs::directory_iterator entry(path, error);
        for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
            names.push_back(entry->path().filename().string());
        }
        if (error) Failed(path, error);
        return !error;
    }

    void Entry(const std::string& path, const std::string& relative, const std::string& name)
    {
        if (name[0] == '.') {
            ++tree.skipped;
            return;
        }
        // Asked afresh rather than taken from the listing: the entry may have
        // changed since the folder was read.
        std::error_code error;
        fs::file_status status = fs::symlink_status(path, error);
        if (error) {
            // An entry gone since the folder was read is as if it had not been there.
            if (error != std::errc::no_such_file_or_directory) Failed(path, error);
            return;
        }
        if (fs::is_symlink(status)) {
            status = fs::status(path, error);
            if (error) {
                // A dangling or looping link of a wanted name is taken: opening it says what is wrong.
                Take(path, relative, name);
                return;
            }
            if (fs::is_directory(status)) {
                ++tree.skipped;
                return;
            }
        }
        if (fs::is_directory(status)) {
            FolderId id;
            if (!FolderIdOf(path, id)) return;  // no folder any more: gone as above
            if (IsExcluded(id)) {
                ++tree.skipped;
            } else {
                Folder(path, relative + "/", id);
            }
        } else if (fs::is_regular_file(status)) {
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

bool FindFolderId(const std::string& path, FolderId& id) { return FolderIdOf(path, id); }

InputTree WalkInputTree(const std::string& root, const TreeWalkRules& rules)
{
    InputTree tree;
    std::error_code error;
    const fs::file_status status = fs::status(root, error);
    FolderId id;
    if (error) {
        tree.errors.push_back({root, error.message()});
    } else if (!fs::is_directory(status) || !FolderIdOf(root, id)) {
        tree.errors.push_back({root, std::make_error_code(std::errc::not_a_directory).message()});
    } else {
        TreeWalk(rules, tree).Folder(root, "", id);
    }
    std::sort(tree.files.begin(), tree.files.end(),
              [](const TreeFile& a, const TreeFile& b) { return a.relative < b.relative; });
    return tree;
}
