// The texture model: the same texture stored as DDS and as KTX2 opens to the
// same layout and the same images (every level, layer, face and slice, the
// data as stored); the container is told by the first bytes, then the name;
// an image the file does not hold is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "InputFailure.h"
#include "ktx2_test_files.h"
#include "mipbake_run.h"
#include "texconv_run.h"
#include "textures/TextureOpening.h"

namespace {

uint32_t Side(uint32_t side, uint32_t level) { return side >> level == 0 ? 1 : side >> level; }

std::string Refusal(const StoredTexture& texture, const ImageIndex& at)
{
    try {
        texture.DecodeImage(at);
    } catch (const InputFailure& failure) {
        return failure.what();
    }
    return "";
}

}  // namespace

TEST(TextureModel, DdsAndKtx2OpenToTheSameLayoutAndImages)
{
    struct Case {
        int32_t format;
        int32_t kind;
        uint32_t layers, depth;
        TextureShape shape;
        std::string text;
    };
    const Case cases[] = {
        {FormatRGBA8, DdsKind2D, 1, 1, TextureShape::Plane, "2D texture"},
        {FormatBC1, DdsKindCube, 1, 1, TextureShape::Cube, "cube map"},
        {FormatRGBA16, DdsKindCube, 2, 1, TextureShape::Cube, "cube map array"},
        {FormatBC7, DdsKind2D, 3, 1, TextureShape::Plane, "texture array"},
        {FormatRGBAFloat, DdsKind3D, 1, 5, TextureShape::Volume, "volume texture"},
    };
    MipbakeTempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ddstest::KindTexture texture = ddstest::MakeKindTexture(c.format, c.kind, 8, 8, c.layers, c.depth, 3);
        for (const bool ktx2 : {false, true}) {
            SCOPED_TRACE(ktx2 ? "KTX2" : "DDS");
            // Named for the other container: the first bytes decide.
            const std::string path = dir.File(ktx2 ? "t.dds" : "t.ktx2");
            ddstest::WriteFileBytes(path, ktx2 ? ktx2test::KindTextureKtx2Bytes(texture) : ddstest::WriteDdsBytes(texture));
            const std::unique_ptr<StoredTexture> model = OpenStoredTexture(path);
            const TextureLayout& layout = model->Layout();
            EXPECT_EQ(layout.container, ktx2 ? "ktx2" : "dds");
            EXPECT_EQ(layout.format, c.format);
            EXPECT_EQ(layout.shape, c.shape);
            EXPECT_EQ(ShapeText(layout), c.text);
            EXPECT_EQ(layout.layerCount, c.layers);
            EXPECT_EQ(layout.depth, c.depth);
            EXPECT_EQ(layout.FaceCount(), c.kind == DdsKindCube ? 6u : 1u);
            ASSERT_EQ(layout.levelCount, 3u);
            ASSERT_EQ(layout.levels.size(), 3u);
            EXPECT_EQ(layout.levels[2].width, 2u);
            EXPECT_EQ(layout.levels[2].depth, Side(c.depth, 2));
            EXPECT_EQ(layout.HoldsSeveralImages(), c.kind == DdsKindCube || c.layers > 1 || c.depth > 1);
            // Uncompressed formats decode to themselves: the stored bytes come back.
            const bool exact = c.format == FormatRGBA8 || c.format == FormatRGBA16 || c.format == FormatRGBAFloat;
            for (uint32_t level = 0; level < 3; ++level) {
                for (uint32_t layer = 0; layer < c.layers; ++layer) {
                    for (int face : layout.Faces()) {
                        for (uint32_t slice = 0; slice < layout.levels[level].depth; ++slice) {
                            const uint32_t image = layer * layout.FaceCount() + uint32_t(face);
                            const ddstest::Level& stored =
                                texture.slices[ddstest::SliceIndex(texture, image, level, slice)];
                            const OwnedTexture decoded = model->DecodeImage(ImageIndex{level, layer, face, slice});
                            ASSERT_EQ(decoded.desc.Width, stored.width);
                            if (exact) {
                                ASSERT_EQ(decoded.desc.Format, c.format);
                                EXPECT_EQ(std::vector<uint8_t>(decoded.data.get(),
                                                               decoded.data.get() + decoded.desc.DataSize),
                                          stored.data)
                                    << level << " " << layer << " " << face << " " << slice;
                            } else {
                                const OwnedTexture bytes = model->DecodeImage(ImageIndex{level, layer, face, slice},
                                                                              FormatRGBA8);
                                EXPECT_EQ(std::vector<uint8_t>(bytes.data.get(), bytes.data.get() + bytes.desc.DataSize),
                                          ToBgra(ddstest::DecodeLevel(c.format, stored)));
                            }
                        }
                    }
                }
            }
            EXPECT_EQ(Refusal(*model, ImageIndex{3, 0, 0, 0}), "has no level 3 (levels 0 to 2)");
            EXPECT_EQ(Refusal(*model, ImageIndex{0, c.layers, 0, 0}),
                      "has no layer " + std::to_string(c.layers) + " (layers 0 to " + std::to_string(c.layers - 1) + ")");
            EXPECT_EQ(Refusal(*model, ImageIndex{1, 0, 0, Side(c.depth, 1)}),
                      "level 1 has no slice " + std::to_string(Side(c.depth, 1)) + " (slices 0 to " +
                          std::to_string(Side(c.depth, 1) - 1) + ")");
            if (c.kind != DdsKindCube) {
                EXPECT_EQ(Refusal(*model, ImageIndex{0, 0, 2, 0}), "is a " + c.text + ", not a cube map");
            }
        }
    }
}

TEST(TextureModel, ContainerByFirstBytesThenName)
{
    struct Case {
        std::vector<uint8_t> bytes;
        std::string name;
        TextureContainerKind kind;
    };
    const Case cases[] = {
        {{'D', 'D', 'S', ' '}, "x.ktx2", TextureContainerKind::Dds},
        {{0xAB, 'K', 'T', 'X'}, "x.dds", TextureContainerKind::Ktx2},
        {{0x13, 0xAB, 0xA1, 0x5C}, "x.png", TextureContainerKind::Astc},
        {{'M', 'B', 'A', 'K'}, "x.dds", TextureContainerKind::Mipbake},
        {{0, 0, 0, 0}, "x.KTX2", TextureContainerKind::Ktx2},
        {{0, 0, 0, 0}, "dir/x.astc", TextureContainerKind::Astc},
        {{0, 0, 0, 0}, "x.mbc", TextureContainerKind::Mipbake},
        {{0, 0}, "x.mbu", TextureContainerKind::Mipbake},
        {{0, 0, 0, 0}, "x.bin", TextureContainerKind::Dds},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContainerOf(c.bytes.data(), c.bytes.size(), c.name), c.kind) << c.name;
    }
}
