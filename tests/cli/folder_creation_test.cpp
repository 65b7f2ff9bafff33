// Making output folders with their parents, and the reasons it can fail.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "FolderCreation.h"
#include "mipbake_run.h"

namespace {

bool IsFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

TEST(FolderCreation, MakesMissingParentsAndNamesThePartThatIsInTheWay)
{
    MipbakeTempDir dir;
    std::ofstream(dir.File("plain")) << "a file";
    ASSERT_EQ(mkdir(dir.File("there").c_str(), 0777), 0);
    const struct {
        const char* folder;
        int error;             // what mkdir -p would say
        const char* madeHere;  // a folder that exists afterwards, when the call succeeds
    } cases[] = {
        {"new/deep/er/", 0, "new/deep/er"},
        {"new//deep/er", 0, "new/deep/er"},  // made already, doubled '/'
        {"two", 0, "two"},
        {"there", 0, "there"},
        {"there/", 0, "there"},
        {"dots/./a/../b/", 0, "dots/b"},
        {"trail///", 0, "trail"},
        {"plain", ENOTDIR, nullptr},
        {"plain/", ENOTDIR, nullptr},
        {"plain/sub", ENOTDIR, nullptr},
        {"plain/sub/deeper/", ENOTDIR, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateFolderPath(dir.File(c.folder)), c.error) << c.folder;
        if (c.madeHere != nullptr) {
            EXPECT_TRUE(IsFolder(dir.File(c.madeHere))) << c.folder;
        }
    }
    EXPECT_FALSE(IsFolder(dir.File("plain")));
    // An absolute root that exists.
    EXPECT_EQ(CreateFolderPath("/"), 0);
}
