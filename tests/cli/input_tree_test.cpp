// The folder walk of tree conversions, and the names convert takes as images.
#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "ImageExtensions.h"
#include "InputTree.h"
#include "mipbake_run.h"

namespace {

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

std::vector<std::string> Relatives(const InputTree& tree)
{
    std::vector<std::string> names;
    for (const TreeFile& file : tree.files) names.push_back(file.relative);
    return names;
}

// root/ holds: b.png, a.png, a/z.png, a/deep/y.PNG, a/notes.txt, .hidden.png,
// .git/x.png, a/loop -> .. (a link back up), alias -> a, a/pipe (a FIFO),
// link.png -> b.png, gone.png -> nowhere.
std::string MakeTree(const MipbakeTempDir& dir)
{
    const std::string root = dir.File("root");
    for (const char* folder : {"", "/a", "/a/deep", "/.git"}) EXPECT_EQ(mkdir((root + folder).c_str(), 0777), 0);
    for (const char* file : {"/b.png", "/a.png", "/a/z.png", "/a/deep/y.PNG", "/a/notes.txt", "/.hidden.png",
                             "/.git/x.png"}) {
        Touch(root + file);
    }
    EXPECT_EQ(symlink("..", (root + "/a/loop").c_str()), 0);
    EXPECT_EQ(symlink("a", (root + "/alias").c_str()), 0);
    EXPECT_EQ(mkfifo((root + "/a/pipe").c_str(), 0666), 0);
    EXPECT_EQ(symlink("b.png", (root + "/link.png").c_str()), 0);
    EXPECT_EQ(symlink("nowhere.png", (root + "/gone.png").c_str()), 0);
    return root;
}

bool EndsWithPng(const std::string& name)
{
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".png") == 0;
}

}  // namespace

TEST(InputTree, WalksEveryLevelInByteOrderWithoutHiddenEntriesOrLinksToFolders)
{
    MipbakeTempDir dir;
    const std::string root = MakeTree(dir);
    const InputTree tree = WalkInputTree(root, {EndsWithPng, {}});
    // The dangling link is taken: opening it tells the user what is wrong.
    EXPECT_EQ(Relatives(tree), (std::vector<std::string>{"a.png", "a/deep/y.PNG", "a/z.png", "b.png", "gone.png",
                                                         "link.png"}));
    EXPECT_EQ(tree.files[1].path, root + "/a/deep/y.PNG");
    // notes.txt, the FIFO, the two links to folders, .hidden.png, .git.
    EXPECT_EQ(tree.skipped, 6u);
    EXPECT_TRUE(tree.errors.empty());

    // Every file without a filter; a root ending in '/' joins without a second one.
    const InputTree all = WalkInputTree(root + "/", {});
    EXPECT_EQ(all.files.size(), 7u);
    EXPECT_EQ(all.files[0].path, root + "/a.png");
    EXPECT_EQ(all.skipped, 5u);
}

TEST(InputTree, ANamedRootIsWalkedEvenWhenHiddenOrALink)
{
    MipbakeTempDir dir;
    const std::string root = MakeTree(dir);
    EXPECT_EQ(Relatives(WalkInputTree(root + "/.git", {})), (std::vector<std::string>{"x.png"}));
    ASSERT_EQ(symlink("root/a", dir.File("linked").c_str()), 0);
    EXPECT_EQ(Relatives(WalkInputTree(dir.File("linked"), {EndsWithPng, {}})),
              (std::vector<std::string>{"deep/y.PNG", "z.png"}));
}

TEST(InputTree, LeavesOutExcludedFoldersAndReportsRootsThatAreNoFolders)
{
    MipbakeTempDir dir;
    const std::string root = MakeTree(dir);
    FolderId excluded;
    ASSERT_TRUE(FindFolderId(root + "/a/deep", excluded));
    const InputTree tree = WalkInputTree(root + "/a", {EndsWithPng, {excluded}});
    EXPECT_EQ(Relatives(tree), (std::vector<std::string>{"z.png"}));
    EXPECT_EQ(tree.skipped, 4u);  // deep, notes.txt, pipe, loop

    for (const std::string& notFolder : {root + "/missing", root + "/b.png"}) {
        const InputTree none = WalkInputTree(notFolder, {});
        EXPECT_TRUE(none.files.empty());
        ASSERT_EQ(none.errors.size(), 1u);
        EXPECT_EQ(none.errors[0].path, notFolder);
        EXPECT_FALSE(none.errors[0].reason.empty());
    }
}

TEST(ImageExtensions, FreeImageFormatsAndTheLibrarysOwnInAnyCase)
{
    for (const char* name : {"a.png", "a.PNG", "b.TgA", "c.exr", "d.jpeg", "e.hdr", "f.tif", "g.dds", "h.KTX2",
                             "dir.v2/i.gif"}) {
        EXPECT_TRUE(HasImageExtension(name)) << name;
    }
    // Photoshop files are never read; mipbake's pair would clash.
    for (const char* name : {"notes.txt", "png", ".png", "a.psd", "a.mbu", "a.mbc", "a.png.bak", "a."}) {
        EXPECT_FALSE(HasImageExtension(name)) << name;
    }
}
