// The folder walk of tree conversions, and the names convert takes as images.
#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// Walks root in a child process that cannot read a folder made unreadable
// (root reads every folder, so the child gives up root first); its findings
// come back as one line per file and per error.
std::string WalkAsAnotherUser(const std::string& root)
{
    int channel[2];
    if (pipe(channel) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        const InputTree tree = WalkInputTree(root, {EndsWithPng, {}});
        std::string report;
        for (const TreeFile& file : tree.files) report += "file " + file.relative + "\n";
        for (const TreeWalkError& error : tree.errors) report += "error " + error.path + ": " + error.reason + "\n";
        report += "skipped " + std::to_string(tree.skipped) + "\n";
        const bool written = write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        _exit(written ? 0 : 3);
    }
    close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + std::to_string(status);
    return report;
}

}  // namespace

TEST(InputTree, AnUnreadableFolderIsOneErrorAndTheRestIsStillWalked)
{
    MipbakeTempDir dir;
    const std::string root = dir.File("tree");
    for (const char* folder : {"", "/open", "/shut", "/shut/inner"}) ASSERT_EQ(mkdir((root + folder).c_str(), 0755), 0);
    for (const char* file : {"/a.png", "/open/b.png", "/shut/c.png", "/shut/inner/d.png"}) Touch(root + file);
    ASSERT_EQ(chmod(dir.File("").c_str(), 0755), 0);
    ASSERT_EQ(chmod((root + "/shut").c_str(), 0), 0);
    const std::string denied = std::strerror(EACCES);
    EXPECT_EQ(WalkAsAnotherUser(root),
              "file a.png\nfile open/b.png\nerror " + root + "/shut: " + denied + "\nskipped 0\n");
    // A root that cannot be read is the one error.
    EXPECT_EQ(WalkAsAnotherUser(root + "/shut"), "error " + root + "/shut: " + denied + "\nskipped 0\n");
}

TEST(InputTree, LinksThatLoopAreNeverFollowedAndImageNamedOnesAreTaken)
{
    MipbakeTempDir dir;
    const std::string root = dir.File("root");
    for (const char* folder : {"", "/a", "/a/b"}) ASSERT_EQ(mkdir((root + folder).c_str(), 0777), 0);
    Touch(root + "/a/b/x.png");
    const struct {
        const char* link;
        const char* target;
    } links[] = {
        {"/self.png", "self.png"},      // a link to itself
        {"/ping.png", "pong.png"},      // two links to each other
        {"/pong.png", "ping.png"},
        {"/a/b/up", "../.."},           // back to the root
        {"/a/b/top", ".."},             // to its parent
        {"/a/b/sideways", "../../a"},   // to a folder on the way down
        {"/a/round", "round"},          // to itself, no image name
    };
    for (const auto& link : links) ASSERT_EQ(symlink(link.target, (root + link.link).c_str()), 0) << link.link;
    const InputTree tree = WalkInputTree(root, {EndsWithPng, {}});
    EXPECT_EQ(Relatives(tree), (std::vector<std::string>{"a/b/x.png", "ping.png", "pong.png", "self.png"}));
    EXPECT_EQ(tree.skipped, 4u);  // up, top, sideways, round
    EXPECT_TRUE(tree.errors.empty());
}

TEST(InputTree, ImageNamesAsTheCommandTakesThemInAWalk)
{
    MipbakeTempDir dir;
    const std::string root = dir.File("root");
    ASSERT_EQ(mkdir(root.c_str(), 0777), 0);
    for (const char* file : {"A.PNG", "b.Dds", "c.KTX2", "d.tar.TGA", "e.", "f", "g.psd", "h.MBU", "..png", "i.png.txt"}) {
        Touch(root + "/" + file);
    }
    ASSERT_EQ(mkdir((root + "/j.png").c_str(), 0777), 0);  // a folder with an image name is walked
    Touch(root + "/j.png/k.jpg");
    const InputTree tree = WalkInputTree(root, {HasImageExtension, {}});
    EXPECT_EQ(Relatives(tree), (std::vector<std::string>{"A.PNG", "b.Dds", "c.KTX2", "d.tar.TGA", "j.png/k.jpg"}));
    EXPECT_EQ(tree.skipped, 6u);  // e., f, g.psd, h.MBU, ..png (hidden), i.png.txt
}

TEST(ImageExtensions, FreeImageFormatsAndTheLibrarysOwnInAnyCase)
{
    for (const char* name : {"a.png", "a.PNG", "b.TgA", "c.exr", "d.jpeg", "e.hdr", "f.tif", "g.dds", "h.KTX2",
                             "dir.v2/i.gif", "a..png", "a.b.JPG", "..png", "a.Jpeg"}) {
        EXPECT_TRUE(HasImageExtension(name)) << name;
    }
    // Photoshop files are never read; mipbake's pair would clash.
    for (const char* name : {"notes.txt", "png", ".png", "a.psd", "a.mbu", "a.mbc", "a.png.bak", "a.",
                             ".", "..", "...", "a.png.", "a png", "dir.png/readme", ".hidden"}) {
        EXPECT_FALSE(HasImageExtension(name)) << name;
    }
}
