// What -o names, and where a folder's outputs go.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "CommandSet.h"
#include "convert/OutputPlan.h"
#include "mipbake_run.h"

TEST(OutputPlan, AFolderOutputKeepsTheSubfoldersAndChangesOnlyTheLastExtension)
{
    const struct {
        const char* output;
        TextureContainer container;
        const char* name;
        const char* path;
    } cases[] = {
        {"out/", TextureContainer::Dds, "rock.png", "out/rock.dds"},
        {"out", TextureContainer::Dds, "rocks/granite.png", "out/rocks/granite.dds"},
        {"out", TextureContainer::Ktx2, "deep/er/x.PNG", "out/deep/er/x.ktx2"},
        {"out/", TextureContainer::Dds, "two.dots.tga", "out/two.dots.dds"},
        {"out/", TextureContainer::Dds, "a.b/c", "out/a.b/c.dds"},
        {"out/", TextureContainer::Dds, "noext", "out/noext.dds"},
        {"out/", TextureContainer::Dds, "a.", "out/a.dds"},
        {"out/", TextureContainer::Ktx2, ".hidden", "out/.hidden.ktx2"},
        {"/abs//", TextureContainer::Dds, "x.dds", "/abs//x.dds"},
    };
    for (const auto& c : cases) {
        ConvertSettings settings;
        settings.output = c.output;
        settings.container = c.container;
        EXPECT_EQ(FolderOutputPath(settings, c.name), c.path) << c.output << " " << c.name;
    }
}

TEST(OutputPlan, TheOutputKindComesFromTheNameOrTheFolderThere)
{
    MipbakeTempDir dir;
    ASSERT_EQ(mkdir(dir.File("there.png").c_str(), 0777), 0);
    std::ofstream(dir.File("plain")) << "a file";
    const struct {
        std::string output;
        OutputKind kind;
    } named[] = {
        {dir.File("there.png"), OutputKind::Folder},  // an existing folder, whatever its name
        {dir.File("new/"), OutputKind::Folder},
        {dir.File("x.DDS"), OutputKind::DdsFile},
        {dir.File("x.Ktx2"), OutputKind::Ktx2File},
        {dir.File("x.v2/y.png"), OutputKind::ImageFile},
        {dir.File("x.tar.TGA"), OutputKind::ImageFile},
    };
    for (const auto& c : named) EXPECT_EQ(ClassifyOutput(c.output), c.kind) << c.output;
    for (const std::string& unknown : {dir.File("x.v2/noext"), dir.File("x.dds/y"), dir.File("x."), dir.File("plain")}) {
        EXPECT_THROW(ClassifyOutput(unknown), UsageError) << unknown;
    }

    // With -R: a new name without a file's extension is the folder to make.
    EXPECT_EQ(ClassifyTreeOutput(dir.File("made")), OutputKind::Folder);
    EXPECT_EQ(ClassifyTreeOutput(dir.File("x.v2/made")), OutputKind::Folder);
    EXPECT_EQ(ClassifyTreeOutput(dir.File("there.png")), OutputKind::Folder);
    for (const std::string& file : {dir.File("plain"), dir.File("all.dds"), dir.File("all.png")}) {
        EXPECT_THROW(ClassifyTreeOutput(file), UsageError) << file;
    }
}
