// `texconv info` on the same cube map, array or volume stored as DDS and as
// KTX2: the same kind, counts and level pictures in the JSON; comparisons
// that measure the same region on both sides (float textures too); a cut
// KTX2 file's complete levels; KTXorientation honoured; .astc files.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../support/ktx2_test_files.h"
#include "../support/mipbake_run.h"
#include "../support/texconv_run.h"
#include "texconv/ktx2.h"

namespace {

uint32_t Side(uint32_t side, uint32_t level) { return side >> level == 0 ? 1 : side >> level; }

nlohmann::json InfoJson(const std::vector<std::string>& args, int status = 0)
{
    std::vector<std::string> all = {"info", "--json"};
    all.insert(all.end(), args.begin(), args.end());
    const ProgramRun run = RunTexconv(all);
    EXPECT_EQ(run.status, status) << run.err;
    return nlohmann::json::parse(run.out);
}

struct KindCase {
    const char* name;
    int32_t format;
    int32_t kind;
    uint32_t layers, depth;
};

const KindCase kKinds[] = {
    {"cube-f32", FormatRGBAFloat, DdsKindCube, 1, 1},  {"cubes-f16", FormatRGBAHalf, DdsKindCube, 2, 1},
    {"array-f32", FormatRGBAFloat, DdsKind2D, 3, 1},   {"volume-f32", FormatRGBAFloat, DdsKind3D, 1, 4},
    {"cube-rgba8", FormatRGBA8, DdsKindCube, 1, 1},    {"volume-bc1", FormatBC1, DdsKind3D, 1, 4},
};

}  // namespace

// The kind fields and level pictures of a KTX2 file are those of the same DDS
// file; each compared with itself and with the other is exact (float
// textures: log2 RMSE 0, an infinite multi-exposure PSNR, both as null).
TEST(InfoContainerKinds, KindsReportedAndComparedAlike)
{
    MipbakeTempDir dir;
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        const ddstest::KindTexture texture = ddstest::MakeKindTexture(c.format, c.kind, 8, 8, c.layers, c.depth, 3);
        const std::string dds = dir.File(std::string(c.name) + ".dds"), ktx2 = dir.File(std::string(c.name) + ".ktx2");
        ddstest::WriteFileBytes(dds, ddstest::WriteDdsBytes(texture));
        ddstest::WriteFileBytes(ktx2, ktx2test::KindTextureKtx2Bytes(texture));
        const nlohmann::json fromDds = InfoJson({dds});
        const nlohmann::json fromKtx2 = InfoJson({ktx2});
        const char* expectedKind = c.kind == DdsKindCube ? (c.layers > 1 ? "cube-array" : "cube")
                                   : c.kind == DdsKind3D ? "volume"
                                                         : "array";
        EXPECT_EQ(fromKtx2["kind"], expectedKind);
        EXPECT_EQ(fromDds["kind"], expectedKind);
        EXPECT_EQ(fromKtx2["faces"], c.kind == DdsKindCube ? 6 : 1);
        EXPECT_EQ(fromKtx2["layers"], c.layers);
        EXPECT_EQ(fromKtx2["depth"], c.depth);
        ASSERT_EQ(fromKtx2["levels"].size(), 3u);
        for (size_t level = 0; level < 3; ++level) {
            // A cross of 4x3 faces, layers and slices side by side.
            const uint32_t side = Side(8, uint32_t(level));
            const uint32_t across = c.kind == DdsKindCube ? 4 * c.layers : c.layers * Side(c.depth, uint32_t(level));
            const uint32_t down = c.kind == DdsKindCube ? 3 : 1;
            EXPECT_EQ(fromKtx2["levels"][level]["width"], side * across);
            EXPECT_EQ(fromKtx2["levels"][level]["height"], side * down);
            EXPECT_EQ(fromKtx2["levels"][level]["arrangement"], fromDds["levels"][level]["arrangement"]);
            EXPECT_EQ(fromDds["levels"][level]["width"], side * across);
        }
        for (const auto& pair : {std::make_pair(dds, dds), std::make_pair(ktx2, ktx2), std::make_pair(dds, ktx2),
                                 std::make_pair(ktx2, dds)}) {
            SCOPED_TRACE(pair.first + " against " + pair.second);
            const nlohmann::json compared = InfoJson({pair.first, "--compare", pair.second});
            const nlohmann::json& levels = compared["quality"]["levels"];
            ASSERT_EQ(levels.size(), 3u);
            for (const nlohmann::json& level : levels) {
                if (c.format == FormatRGBAFloat || c.format == FormatRGBAHalf) {
                    EXPECT_EQ(level["logRmse"], 0.0) << level;
                    EXPECT_TRUE(level["mPsnr"].is_null()) << level;
                } else {
                    EXPECT_EQ(level["largestError"]["value"], 0) << level;
                }
            }
        }
    }
}

// KTX2 files are stored smallest level first: a file cut in level 0 still
// holds levels 1 and 2 in full, which are listed.
TEST(InfoContainerKinds, CutKtx2ListsItsCompleteLevels)
{
    MipbakeTempDir dir;
    const ddstest::KindTexture texture = ddstest::MakeKindTexture(FormatRGBA8, DdsKind2D, 8, 8, 1, 1, 3);
    std::vector<uint8_t> bytes = ktx2test::KindTextureKtx2Bytes(texture);
    bytes.resize(bytes.size() - 10);
    ddstest::WriteFileBytes(dir.File("cut.ktx2"), bytes);
    const nlohmann::json cut = InfoJson({dir.File("cut.ktx2")}, 1);
    EXPECT_EQ(cut["verdict"], "damaged");
    EXPECT_EQ(cut["levelCount"], 3);
    ASSERT_EQ(cut["levels"].size(), 2u);
    EXPECT_EQ(cut["levels"][0]["level"], 1);
    EXPECT_EQ(cut["levels"][0]["width"], 4);
    EXPECT_EQ(cut["levels"][0]["bytes"], 4 * 4 * 4);
    EXPECT_EQ(cut["levels"][1]["level"], 2);
    EXPECT_EQ(cut["levels"][1]["width"], 2);
}
