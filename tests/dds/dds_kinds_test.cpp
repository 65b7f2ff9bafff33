// Cube maps, arrays, 1D and volume textures: written and read back image by
// image, level by level and slice by slice; partial legacy cube maps; the
// writer's refusals; and the 2D-only records of earlier callers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dds_test_files.h"
#include "texconv/dds.h"
#include "texconv/formatnames.h"

namespace {

using ddstest::FourCC;
using ddstest::GetWord;
using ddstest::PutWord;

// Builds textures of each kind with MakeKindTexture, writes them with the library and checks both
// the header words and the pixels that come back. The parameterized round trip covers valid
// shapes, while the other tests patch header words with PutWord or alter records to see that the
// reader and writer refuse them with the right result. Every record needs its StructSize set
// before a call, and the smaller 2D sizes stand for callers built against the earlier records. The
// constants here are byte offsets from the start of the file, its four magic bytes included.
constexpr size_t kFlags = 8, kDepth = 24, kMipCount = 28, kFourCC = 84, kCaps = 108, kCaps2 = 112, kDxgi = 128,
                 kDimension = 132, kMisc = 136, kArraySize = 140;

// The fields stand in the order the table fills them in. Width, height and depth are those of
// level 0, and for a cube map layers counts whole cubes, each with six faces.
struct KindCase {
    const char* name;
    int32_t format;
    int32_t kind;
    uint32_t width, height, layers, depth, levels;
    uint32_t flags;
    bool dx10;  // the header the writer must choose
};

// googletest finds this by its name and argument types and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class KindRoundTrip : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindRoundTrip, EverySliceAsWritten)
{
    const KindCase& c = GetParam();
    const ddstest::KindTexture texture =
        ddstest::MakeKindTexture(c.format, c.kind, c.width, c.height, c.layers, c.depth, c.levels);
    const std::vector<uint8_t> bytes = ddstest::WriteDdsBytes(texture, c.flags);
    // Both sides are bool, so the test fails as well when the writer picks the DX10 header where
    // the older one is expected.
    EXPECT_EQ(GetWord(bytes, kFourCC) == FourCC("DX10"), c.dx10);

    DdsInfo info{};
    info.StructSize = sizeof info;
    // ASSERT, because all the loops below take their bounds and buffer sizes from the record.
    ASSERT_EQ(ReadDdsInfo(bytes.data(), bytes.size(), &info), DdsOk);
    EXPECT_EQ(info.Kind, c.kind);
    EXPECT_EQ(info.Width, c.width);
    EXPECT_EQ(info.Height, c.height);
    EXPECT_EQ(info.LevelCount, c.levels);
    EXPECT_EQ(info.LayerCount, c.layers);
    EXPECT_EQ(info.Depth, c.depth);
    EXPECT_EQ(info.FaceCount, c.kind == DdsKindCube ? 6u : 1u);
    EXPECT_EQ(info.FaceMask, c.kind == DdsKindCube ? DDS_ALL_FACES : 0u);
    EXPECT_EQ(info.ImageCount, texture.images);
    // The reader's end of the pixels must be the end of the file, so the writer's and the reader's
    // idea of the layout agree to the byte.
    EXPECT_EQ(info.DataEnd, bytes.size());
    // Only the sRGB bit is compared; other bits in the record's flags do not matter here.
    EXPECT_EQ(info.Flags & DDS_FLAG_SRGB, c.flags & DDS_FLAG_SRGB);
    for (uint32_t image = 0; image < texture.images; ++image) {
        for (uint32_t level = 0; level < c.levels; ++level) {
            // Depth halves with each level and stops at 1: a depth of 7 over three levels gives 7,
            // 3 and 1 slices. For kinds other than volumes it is 1 at every level.
            ASSERT_EQ(GetDdsLevelDepth(&info, level), c.depth >> level == 0 ? 1 : c.depth >> level);
            for (uint32_t slice = 0; slice < GetDdsLevelDepth(&info, level); ++slice) {
                const ddstest::Level& expected = texture.slices[ddstest::SliceIndex(texture, image, level, slice)];
                ASSERT_EQ(info.Levels[level].Width, expected.width);
                ASSERT_EQ(info.Levels[level].Height, expected.height);
                // The buffer holds a single slice, since ReadDdsImage returns one slice of one
                // level of one image per call.
                std::vector<uint8_t> data(info.Levels[level].Size);
                ASSERT_EQ(ReadDdsImage(&info, bytes.data(), bytes.size(), image, level, slice, data.data(),
                                       static_cast<uint32_t>(data.size())),
                          DdsOk);
                EXPECT_EQ(data, expected.data) << "image " << image << " level " << level << " slice " << slice;
            }
        }
    }
    // One past every end is refused.
    std::vector<uint8_t> target(info.Levels[0].Size);
    // Level 0 is the largest, so the buffer has room for any slice asked for below.
    const uint32_t size = static_cast<uint32_t>(target.size());
    // Images, levels and slices count from 0, so each count itself is the first index that must be
    // refused. The other two indices stay valid in each call.
    EXPECT_EQ(ReadDdsImage(&info, bytes.data(), bytes.size(), texture.images, 0, 0, target.data(), size), DdsBadArgument);
    EXPECT_EQ(ReadDdsImage(&info, bytes.data(), bytes.size(), 0, c.levels, 0, target.data(), size), DdsBadArgument);
    EXPECT_EQ(ReadDdsImage(&info, bytes.data(), bytes.size(), 0, 0, c.depth, target.data(), size), DdsBadArgument);
    // The last slice of the last level of the last image ends on the file's last byte, so a length
    // one byte shorter leaves it incomplete.
    EXPECT_EQ(ReadDdsImage(&info, bytes.data(), bytes.size() - 1, texture.images - 1, c.levels - 1,
                           GetDdsLevelDepth(&info, c.levels - 1) - 1, target.data(), size),
              DdsBadArgument);

    // Earlier callers see the 2D textures they always read, and nothing else.
    DdsInfo earlier{};
    earlier.StructSize = DDS_INFO_SIZE_2D;
    // Of the cases in the table only one_layer_array_is_2d is plain; the rest must be refused
    // through the smaller record, even though the full record reads them.
    const bool plain = c.kind == DdsKind2D && c.layers == 1;
    EXPECT_EQ(ReadDdsInfo(bytes.data(), bytes.size(), &earlier), plain ? DdsOk : DdsUnsupportedKind);
}

// The last column follows from the shape and format. Single cubes and volumes in BC1 or RGBA8 fit
// the older header, while arrays, 1D textures, sRGB and the float and 16-bit formats here need
// DX10. Odd sizes such as 7x3 and 5x3x7 test the rounding of levels and blocks, and
// volume_bc1_depth_chain has five levels only because its depth of 16 is the longest side.
const KindCase kKindCases[] = {
    {"cube_bc1", FormatBC1, DdsKindCube, 8, 8, 1, 1, 4, 0, false},
    {"cube_rgba8_1x1", FormatRGBA8, DdsKindCube, 1, 1, 1, 1, 1, 0, false},
    {"cube_bc3_srgb", FormatBC3, DdsKindCube, 4, 4, 1, 1, 3, DDS_FLAG_SRGB, true},
    {"cube_float", FormatRGBAFloat, DdsKindCube, 2, 2, 1, 1, 2, 0, true},
    {"cube_array_bc5", FormatBC5RG, DdsKindCube, 4, 4, 3, 1, 2, 0, true},
    {"array_bc4_odd", FormatBC4, DdsKind2D, 7, 3, 4, 1, 3, 0, true},
    {"array_rgba8", FormatRGBA8, DdsKind2D, 5, 5, 2, 1, 1, 0, true},
    {"array_rgba16", FormatRGBA16, DdsKind2D, 3, 2, 2, 1, 2, 0, true},
    {"one_layer_array_is_2d", FormatBC2, DdsKind2D, 4, 4, 1, 1, 1, 0, false},
    {"1d_rgba8", FormatRGBA8, DdsKind1D, 16, 1, 1, 1, 5, 0, true},
    {"1d_array_bc1", FormatBC1, DdsKind1D, 9, 1, 3, 1, 2, 0, true},
    {"volume_rgba8_odd", FormatRGBA8, DdsKind3D, 5, 3, 1, 7, 3, 0, false},
    {"volume_bc1_depth_chain", FormatBC1, DdsKind3D, 4, 2, 1, 16, 5, 0, false},
    {"volume_rgba16", FormatRGBA16, DdsKind3D, 2, 2, 1, 3, 2, 0, true},
    {"volume_bc3_srgb", FormatBC3, DdsKind3D, 4, 4, 1, 2, 1, DDS_FLAG_SRGB, true},
};

// The case names become parts of the test names, so a new one must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, KindRoundTrip, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DdsKinds, HeaderWordsOfEachKind)
{
    // A 1D texture gets height 1 here, because the writer refuses any other height for that kind.
    const auto header = [](int32_t format, int32_t kind, uint32_t side, uint32_t layers, uint32_t depth) {
        return ddstest::WriteDdsBytes(ddstest::MakeKindTexture(format, kind, side, kind == DdsKind1D ? 1 : side,
                                                               layers, depth, 1));
    };
    const std::vector<uint8_t> cube = header(FormatBC1, DdsKindCube, 4, 1, 1);
    // 0x200 marks a cube map and 0x400 to 0x8000 are its six faces, which add up to 0xFE00.
    EXPECT_EQ(GetWord(cube, kCaps2), 0xFE00u);
    EXPECT_EQ(GetWord(cube, kCaps) & 0x8u, 0x8u);  // complex
    // The same faces twice over no longer fit the older header, so the kind now shows in the DX10
    // words.
    const std::vector<uint8_t> cubeArray = header(FormatBC1, DdsKindCube, 4, 2, 1);
    EXPECT_EQ(GetWord(cubeArray, kDxgi), 71u);
    EXPECT_EQ(GetWord(cubeArray, kDimension), 3u);
    EXPECT_EQ(GetWord(cubeArray, kMisc), 4u);
    EXPECT_EQ(GetWord(cubeArray, kArraySize), 2u);  // cubes, not faces
    const std::vector<uint8_t> volume = header(FormatRGBA8, DdsKind3D, 4, 1, 6);
    EXPECT_EQ(GetWord(volume, kCaps2), 0x200000u);
    EXPECT_EQ(GetWord(volume, kDepth), 6u);
    // This flag says that the depth word holds a value.
    EXPECT_EQ(GetWord(volume, kFlags) & 0x800000u, 0x800000u);
    const std::vector<uint8_t> oneD = header(FormatRGBA8, DdsKind1D, 8, 1, 1);
    EXPECT_EQ(GetWord(oneD, kDxgi), 87u);  // B8G8R8A8, the library's byte order
    // In the DX10 header 2 stands for a 1D texture and 3 for a 2D one; cube maps count as 2D and
    // are told apart by the misc flag.
    EXPECT_EQ(GetWord(oneD, kDimension), 2u);
    const std::vector<uint8_t> array = header(FormatBC5GR, DdsKind2D, 4, 3, 1);
    EXPECT_EQ(GetWord(array, kDxgi), 83u);
    EXPECT_EQ(GetWord(array, kArraySize), 3u);
}

TEST(DdsKinds, WriterRefusals)
{
    struct Refusal {
        const char* what;
        int32_t format, kind;
        uint32_t width, height, layers, depth, levels, flags;
        DdsResult result;
    };
    // Each entry breaks one rule. A volume of 4x4x16 has five levels, 16, 8, 4, 2 and 1, so a
    // sixth is refused. The last three ask for a format or flag that the needed header cannot
    // express: arrays and 1D textures go out with the DX10 header, and DXGI has no sRGB form of
    // BC4.
    const Refusal refusals[] = {
        {"cube 8x4", FormatBC1, DdsKindCube, 8, 4, 1, 1, 1, 0, DdsBadSize},
        {"1D 8x2", FormatRGBA8, DdsKind1D, 8, 2, 1, 1, 1, 0, DdsBadSize},
        {"volume array", FormatRGBA8, DdsKind3D, 4, 4, 2, 4, 1, 0, DdsBadSize},
        {"2D with depth", FormatRGBA8, DdsKind2D, 4, 4, 1, 2, 1, 0, DdsBadSize},
        {"volume chain beyond its depth", FormatRGBA8, DdsKind3D, 4, 4, 1, 16, 6, 0, DdsBadSize},
        {"kind 4", FormatRGBA8, 4, 4, 4, 1, 1, 1, 0, DdsBadArgument},
        {"kind -1", FormatRGBA8, -1, 4, 4, 1, 1, 1, 0, DdsBadArgument},
        {"swizzled BC3 array", FormatBC3xGBR, DdsKind2D, 4, 4, 2, 1, 1, 0, DdsBadFormat},
        {"two-channel BC3 1D", FormatBC3TwoChannel, DdsKind1D, 4, 1, 1, 1, 1, 0, DdsBadFormat},
        {"sRGB BC4 cube", FormatBC4, DdsKindCube, 4, 4, 1, 1, 1, DDS_FLAG_SRGB, DdsBadFormat},
    };
    for (const Refusal& r : refusals) {
        DdsWriteDesc desc{};
        desc.StructSize = sizeof desc;
        desc.Width = r.width;
        desc.Height = r.height;
        desc.LevelCount = r.levels;
        desc.Format = r.format;
        desc.Flags = r.flags;
        desc.Kind = r.kind;
        desc.LayerCount = r.layers;
        desc.Depth = r.depth;
        // The largest header fits, so no refusal can come from a lack of room.
        uint8_t header[DDS_MAX_HEADER_SIZE];
        uint32_t size = 0;
        EXPECT_EQ(WriteDdsHeader(&desc, header, sizeof header, &size), r.result) << r.what;
    }
    // A full volume chain follows the depth when it is the longest side.
    DdsWriteDesc deep{};
    deep.StructSize = sizeof deep;
    deep.Width = deep.Height = 4;
    deep.Depth = 16;
    deep.Kind = DdsKind3D;
    // Width and height reach 1 at the third level, but the depth needs five. LayerCount stays 0
    // here and the writer accepts it.
    deep.LevelCount = 5;
    deep.Format = FormatRGBA8;
    uint8_t header[DDS_MAX_HEADER_SIZE];
    uint32_t size = 0;
    EXPECT_EQ(WriteDdsHeader(&deep, header, sizeof header, &size), DdsOk);
}

TEST(DdsKinds, EarlierWriteRecordWritesA2DTexture)
{
    DdsWriteDesc desc{};
    // The smaller size tells the writer that the record ends before Kind and LayerCount.
    desc.StructSize = DDS_WRITE_DESC_SIZE_2D;
    desc.Width = desc.Height = 4;
    desc.LevelCount = 1;
    desc.Format = FormatBC1;
    desc.Kind = DdsKindCube;  // beyond the earlier record: not looked at
    desc.LayerCount = 9;
    std::vector<uint8_t> header(DDS_MAX_HEADER_SIZE);
    uint32_t size = 0;
    ASSERT_EQ(WriteDdsHeader(&desc, header.data(), DDS_MAX_HEADER_SIZE, &size), DdsOk);
    // The older header and an empty second caps word show that neither the cube kind nor the nine
    // layers were used.
    EXPECT_EQ(size, DDS_HEADER_SIZE);
    EXPECT_EQ(GetWord(header, kCaps2), 0u);
}

// A legacy cube map holding +X, +Y and -Z only: the three faces in that
// order, reported by the mask.
TEST(DdsKinds, PartialLegacyCubeMap)
{
    // An array stores each image with its whole chain of levels before the next, just as a cube
    // map stores its faces, so the pixels can stay where they are.
    const ddstest::KindTexture texture = ddstest::MakeKindTexture(FormatBC1, DdsKind2D, 8, 8, 3, 1, 2);
    // Write as an array of three, then turn the header into a legacy partial cube.
    std::vector<uint8_t> bytes = ddstest::WriteDdsBytes(texture);
    // Takes out only the DX10 part, so that the pixels follow the older header directly.
    bytes.erase(bytes.begin() + DDS_HEADER_SIZE, bytes.begin() + DDS_DX10_HEADER_SIZE);
    // With the DX10 code left in place the reader would look for the second header in the first
    // pixels.
    PutWord(bytes, kFourCC, FourCC("DXT1"));
    // The cube bit with the bits for +X, +Y and -Z.
    PutWord(bytes, kCaps2, 0x200 | 0x400 | 0x1000 | 0x8000);
    DdsInfo info{};
    info.StructSize = sizeof info;
    ASSERT_EQ(ReadDdsInfo(bytes.data(), bytes.size(), &info), DdsOk);
    EXPECT_EQ(info.Kind, DdsKindCube);
    EXPECT_EQ(info.FaceCount, 3u);
    EXPECT_EQ(info.FaceMask, DDS_FACE_POSITIVE_X | DDS_FACE_POSITIVE_Y | DDS_FACE_NEGATIVE_Z);
    EXPECT_EQ(info.ImageCount, 3u);
    EXPECT_EQ(info.DataEnd, bytes.size());
    // Level 1 lies behind each face's level 0, so a wrong distance between faces or levels would
    // give other bytes.
    for (uint32_t face = 0; face < 3; ++face) {
        std::vector<uint8_t> data(info.Levels[1].Size);
        ASSERT_EQ(ReadDdsImage(&info, bytes.data(), bytes.size(), face, 1, 0, data.data(), uint32_t(data.size())),
                  DdsOk);
        EXPECT_EQ(data, texture.slices[ddstest::SliceIndex(texture, face, 1, 0)].data);
    }
    // Six faces claimed over three faces' data: the file is cut.
    PutWord(bytes, kCaps2, 0xFE00);
    DdsDamage damage{};
    damage.StructSize = sizeof damage;
    EXPECT_EQ(ReadDdsInfoDetailed(bytes.data(), bytes.size(), &info, &damage), DdsTruncated);
    EXPECT_EQ(damage.Part, DDS_DAMAGE_IMAGES_CUT);
    // An 8x8 BC1 level has four blocks of 8 bytes and the 4x4 level one, so a face takes 40 bytes:
    // 240 are expected and 120 found. The header is not counted.
    EXPECT_EQ(damage.Expected, 6 * (32u + 8u));
    EXPECT_EQ(damage.Found, 3 * (32u + 8u));
}

// Claimed counts far beyond the data are refused before anything depends on
// them, without overflow.
TEST(DdsKinds, HugeCountsAreCut)
{
    std::vector<uint8_t> array =
        ddstest::WriteDdsBytes(ddstest::MakeKindTexture(FormatRGBA8, DdsKind2D, 2, 2, 2, 1, 1));
    DdsInfo info{};
    info.StructSize = sizeof info;
    DdsDamage damage{};
    damage.StructSize = sizeof damage;
    PutWord(array, kArraySize, 0xFFFFFFFFu);
    // With the cube flag each array entry means six images, and six times 0xFFFFFFFF no longer
    // fits 32 bits. The count itself is then reported as damage, not the missing pixels.
    PutWord(array, kMisc, 4);
    EXPECT_EQ(ReadDdsInfoDetailed(array.data(), array.size(), &info, &damage), DdsDamagedHeader);
    EXPECT_EQ(damage.Part, DDS_DAMAGE_ARRAY_SIZE);
    PutWord(array, kMisc, 0);
    EXPECT_EQ(ReadDdsInfoDetailed(array.data(), array.size(), &info, &damage), DdsTruncated);
    EXPECT_EQ(damage.Part, DDS_DAMAGE_IMAGES_CUT);
    // Each 2x2 RGBA8 image takes 16 bytes. The ull suffix keeps the product in 64 bits, where it
    // is 68719476720.
    EXPECT_EQ(damage.Expected, 16ull * 0xFFFFFFFFu);

    std::vector<uint8_t> volume =
        ddstest::WriteDdsBytes(ddstest::MakeKindTexture(FormatRGBA8, DdsKind3D, 2, 2, 1, 2, 1));
    PutWord(volume, kDepth, 0xFFFFFFFFu);
    // A depth of 0xFFFFFFFF halves down to 1 in exactly 32 levels, so the level count is valid and
    // the missing pixels are what gets reported.
    PutWord(volume, kMipCount, 32);
    EXPECT_EQ(ReadDdsInfoDetailed(volume.data(), volume.size(), &info, &damage), DdsTruncated);
    EXPECT_EQ(damage.Part, DDS_DAMAGE_LEVEL_CUT);
    // The expected size is that of level 0 alone, 16 bytes for each slice, as the data already
    // ends within it.
    EXPECT_EQ(damage.Expected, 16ull * 0xFFFFFFFFu);
}

// The caller hands the record back to ReadDdsImage, so it may no longer match the file. Each step
// changes one field of a fresh copy and expects a refusal.
TEST(DdsKinds, ForgedRecordsAreRefused)
{
    const std::vector<uint8_t> bytes =
        ddstest::WriteDdsBytes(ddstest::MakeKindTexture(FormatBC1, DdsKindCube, 4, 4, 1, 1, 1));
    DdsInfo info{};
    info.StructSize = sizeof info;
    ASSERT_EQ(ReadDdsInfo(bytes.data(), bytes.size(), &info), DdsOk);
    // One 4x4 BC1 block, the whole of a face.
    uint8_t target[8];
    DdsInfo forged = info;
    // Five times this stride exceeds 64 bits, so the offset of image 5 cannot be computed without
    // overflow.
    forged.ImageStride = ~uint64_t{0} / 3;
    EXPECT_EQ(ReadDdsImage(&forged, bytes.data(), bytes.size(), 5, 0, 0, target, 8), DdsBadArgument);
    forged = info;
    // A face stores 8 bytes, and all six together only 48.
    forged.StoredSizes[0] = 4096;
    EXPECT_EQ(ReadDdsImage(&forged, bytes.data(), bytes.size(), 0, 0, 0, target, 8), DdsBadArgument);
    forged = info;
    forged.Conversion = DDS_CONVERT_UNPACK;  // the header says otherwise
    EXPECT_EQ(ReadDdsImage(&forged, bytes.data(), bytes.size(), 0, 0, 0, target, 8), DdsBadArgument);
    forged = info;
    forged.StructSize = DDS_INFO_SIZE_2D;
    EXPECT_EQ(ReadDdsImage(&forged, bytes.data(), bytes.size(), 0, 0, 0, target, 8), DdsBadArgument);
    // The unchanged record still reads the last face, so the refusals above come from the changed
    // fields.
    EXPECT_EQ(ReadDdsImage(&info, bytes.data(), bytes.size(), 5, 0, 0, target, 8), DdsOk);
}

}  // namespace

namespace {

TEST(DdsKinds, EveryCutOfAFileOfEachKindIsTruncated)
{
    const std::vector<uint8_t> files[] = {
        ddstest::WriteDdsBytes(ddstest::MakeKindTexture(FormatBC1, DdsKindCube, 4, 4, 1, 1, 3)),
        ddstest::WriteDdsBytes(ddstest::MakeKindTexture(FormatRGBA8, DdsKind3D, 2, 2, 1, 3, 2)),
        ddstest::WriteDdsBytes(ddstest::MakeKindTexture(FormatBC4, DdsKind2D, 4, 4, 3, 1, 2)),
    };
    for (const std::vector<uint8_t>& bytes : files) {
        // Starts at 0, so the cuts fall in the magic, in the headers and in every level. Even an
        // empty input must count as truncated, not as some other kind of file.
        for (size_t size = 0; size < bytes.size(); ++size) {
            // Exactly the bytes that are left, so the sanitizers see any read past them.
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            DdsInfo info{};
            info.StructSize = sizeof info;
            EXPECT_EQ(ReadDdsInfo(cut.data(), cut.size(), &info), DdsTruncated) << size << " of " << bytes.size();
        }
    }
}

}  // namespace
