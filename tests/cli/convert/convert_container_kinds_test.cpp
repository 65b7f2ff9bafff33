// texconv convert on cube maps, arrays and volumes of either container: the
// same texture stored as DDS and as KTX2 gives the same pictures for every
// selector (--face, --layer, --slice, -l, --all, --cube-layout), the same
// refusals for what it does not hold, and keeps its kind when converted into
// the other container. An .astc file is read as its one 2D image.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ktx2_test_files.h"
#include "mipbake_run.h"
#include "texconv/ktx2.h"
#include "texconv_run.h"

namespace {

using ddstest::KindTexture;
using ddstest::Pixels;

// One texture shape the tests write to disk. The side serves as width and height, layers counts
// whole cubes for a cube map, and depth is above 1 for the volume only.
struct KindCase {
    const char* name;
    int32_t kind;  // a DdsKind
    uint32_t side, layers, depth, levels;
};

// Tests pick rows by position (0 cube, 1 cubes, 2 array, 3 volume), so a new row belongs at the
// end. The names become file stems in one shared directory and must stay distinct.
const KindCase kKinds[] = {
    {"cube", DdsKindCube, 4, 1, 1, 2},
    {"cubes", DdsKindCube, 4, 2, 1, 1},
    {"array", DdsKind2D, 4, 3, 1, 2},
    {"volume", DdsKind3D, 4, 1, 4, 3},
};

// Halves the side once per level and stops at 1: a side of 4 gives 4, 2, 1 and then 1 again.
uint32_t Side(uint32_t side, uint32_t level) { return side >> level == 0 ? 1 : side >> level; }

// The pixels in memory together with the paths of the two files written from them, so that a
// result from either file can be held against the same source.
struct Fixture {
    KindTexture texture;
    std::string dds, ktx2;
};

// Builds the texture once and writes it in both containers. The file names come from the case name
// alone, so writing the same case twice into one directory replaces the first pair.
Fixture Write(const MipbakeTempDir& dir, const KindCase& c)
{
    Fixture fixture;
    fixture.texture = ddstest::MakeKindTexture(FormatRGBA8, c.kind, c.side, c.side, c.layers, c.depth, c.levels);
    fixture.dds = dir.File(std::string(c.name) + ".dds");
    fixture.ktx2 = dir.File(std::string(c.name) + ".ktx2");
    ddstest::WriteFileBytes(fixture.dds, ddstest::WriteDdsBytes(fixture.texture));
    ddstest::WriteFileBytes(fixture.ktx2, ktx2test::KindTextureKtx2Bytes(fixture.texture));
    return fixture;
}

// The pixels of one stored image of the fixture (rgba8: blue, green, red, alpha bytes).
Pixels Stored(const KindTexture& texture, uint32_t image, uint32_t level, uint32_t slice)
{
    // For cube maps the image number is layer * 6 + face, so face 1 of layer 1 is image 7. For
    // arrays it is the layer, and for a volume it stays 0 while the slice varies.
    return ddstest::DecodeLevel(FormatRGBA8, texture.slices[ddstest::SliceIndex(texture, image, level, slice)]);
}

// Takes the arguments by value, because the subcommand is inserted in front of them; callers pass
// only what follows "convert".
ProgramRun Convert(std::vector<std::string> args)
{
    args.insert(args.begin(), "convert");
    return RunTexconv(args);
}

}  // namespace

// Each selection is run on the DDS and on the KTX2 file and compared with the pixels in memory.
// That checks the two containers against each other as well as against the source.
TEST(ConvertContainerKinds, SelectorsGiveTheSameImageFromEitherContainer)
{
    MipbakeTempDir dir;
    struct Selection {
        size_t kind;  // into kKinds
        std::vector<std::string> options;
        uint32_t image, level, slice;  // the stored image expected
    };
    // The expected numbers follow the storage order of the faces, px nx py ny pz nz: "-y" is face
    // 3, "pz" is face 4, and "nx" of layer 1 is 1 * 6 + 1 = 7. Without options the first image,
    // level and slice are expected. The last row takes slice 1 of level 1, the last one there,
    // since a depth of 4 halves to 2.
    const Selection selections[] = {
        {0, {}, 0, 0, 0},
        {0, {"--face", "-y"}, 3, 0, 0},
        {0, {"--face", "pz", "-l", "1"}, 4, 1, 0},
        {1, {"--layer", "1", "--face", "nx"}, 7, 0, 0},
        {2, {"--layer", "2", "-l", "1"}, 2, 1, 0},
        {2, {}, 0, 0, 0},
        {3, {"--slice", "3"}, 0, 0, 3},
        {3, {"--slice", "1", "-l", "1"}, 0, 1, 1},
    };
    // Filled in the order of kKinds, so that the kind number of a selection indexes both.
    std::vector<Fixture> fixtures;
    for (const KindCase& c : kKinds) fixtures.push_back(Write(dir, c));
    for (const Selection& s : selections) {
        const Fixture& fixture = fixtures[s.kind];
        const Pixels expected = Stored(fixture.texture, s.image, s.level, s.slice);
        for (const std::string& input : {fixture.dds, fixture.ktx2}) {
            std::string trace = input;
            for (const std::string& option : s.options) trace += " " + option;
            SCOPED_TRACE(trace);
            // Every run writes the same out.png. The status is therefore asserted before the
            // picture is loaded; otherwise a failed run would be judged by the picture an earlier
            // run left behind.
            std::vector<std::string> args = {input, "-o", dir.File("out.png")};
            args.insert(args.end(), s.options.begin(), s.options.end());
            const ProgramRun run = Convert(args);
            ASSERT_EQ(run.status, 0) << run.err;
            const ddstest::LoadedImage image = ddstest::LoadImageFile(dir.File("out.png"));
            // The textures are square, so the width and the full pixel comparison settle the
            // height too.
            EXPECT_EQ(image.width, Side(fixture.texture.width, s.level));
            EXPECT_EQ(image.pixels, expected);
        }
    }
}

TEST(ConvertContainerKinds, AllAndCubeLayoutFromEitherContainer)
{
    MipbakeTempDir dir;
    const Fixture cubes = Write(dir, kKinds[1]);
    const Fixture volume = Write(dir, kKinds[3]);
    // Face names in storage order, used both for the file names that --all produces and, by
    // position, for the cells below.
    const char* suffixes[6] = {"px", "nx", "py", "ny", "pz", "nz"};
    // The horizontal cross: +Y above +Z; -X, +Z, +X, -Z across; -Y below.
    const uint32_t cells[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    // The loop runs over pointers so that the body can tell the cubes from the volume by address.
    for (const Fixture* fixture : {&cubes, &volume}) {
        for (const std::string& input : {fixture->dds, fixture->ktx2}) {
            SCOPED_TRACE(input);
            // A separate stem for each container keeps pictures made from the DDS from standing in
            // for ones the KTX2 run failed to write. Cubes and volume share the stems, but their
            // names differ in the _layer and _slice parts.
            const std::string stem = dir.File(input.substr(input.size() - 4) == "ktx2" ? "k" : "d");
            ASSERT_EQ(Convert({input, "--all", "-o", stem + ".png"}).status, 0);
            if (fixture == &cubes) {
                for (uint32_t layer = 0; layer < 2; ++layer) {
                    for (uint32_t face = 0; face < 6; ++face) {
                        const std::string name = stem + "_layer" + std::to_string(layer) + "_" + suffixes[face] + ".png";
                        EXPECT_EQ(ddstest::LoadImageFile(name).pixels, Stored(fixture->texture, layer * 6 + face, 0, 0))
                            << name;
                    }
                }
                ASSERT_EQ(Convert({input, "--layer", "1", "--cube-layout", "cross", "-o", stem + "_cross.png"}).status,
                          0);
                // Four by three cells of 4x4 pixels make a 16x12 picture. The faces fill six of
                // the twelve cells, and the others are expected to be transparent black.
                Pixels cross(16 * 12, {0, 0, 0, 0});
                for (uint32_t face = 0; face < 6; ++face) {
                    // Images 6 to 11 are the faces of layer 1, the layer asked for above.
                    const Pixels pixels = Stored(fixture->texture, 6 + face, 0, 0);
                    // Each cell is a column and a row, scaled by the face side of 4. For nz in
                    // cell {3, 1}, the pixel x = 1, y = 2 lands at (1 * 4 + 2) * 16 + 3 * 4 + 1 =
                    // 109 and comes from pixel 2 * 4 + 1 = 9 of the face.
                    for (uint32_t y = 0; y < 4; ++y) {
                        for (uint32_t x = 0; x < 4; ++x)
                            cross[(cells[face][1] * 4 + y) * 16 + cells[face][0] * 4 + x] = pixels[y * 4 + x];
                    }
                }
                EXPECT_EQ(ddstest::LoadImageFile(stem + "_cross.png").pixels, cross);
            } else {
                for (uint32_t slice = 0; slice < 4; ++slice) {
                    const std::string name = stem + "_slice" + std::to_string(slice) + ".png";
                    EXPECT_EQ(ddstest::LoadImageFile(name).pixels, Stored(fixture->texture, 0, 0, slice)) << name;
                }
                // The depth is 4, so the numbering has to end at slice 3.
                EXPECT_FALSE(std::filesystem::exists(stem + "_slice4.png"));
            }
        }
    }
}

TEST(ConvertContainerKinds, BothContainersRefuseWhatTheFileDoesNotHold)
{
    MipbakeTempDir dir;
    const Fixture cube = Write(dir, kKinds[0]);
    const Fixture array = Write(dir, kKinds[2]);
    const Fixture volume = Write(dir, kKinds[3]);
    // A 2D texture in either container.
    ddstest::KindTexture plane = ddstest::MakeKindTexture(FormatRGBA8, DdsKind2D, 4, 4, 1, 1, 1);
    const std::string planeDds = dir.File("plane.dds"), planeKtx2 = dir.File("plane.ktx2");
    ddstest::WriteFileBytes(planeDds, ddstest::WriteDdsBytes(plane));
    ddstest::WriteFileBytes(planeKtx2, ktx2test::KindTextureKtx2Bytes(plane));
    // One request made of both files of a pair. The message is what follows the program name and
    // the input path, so the wording may not depend on the container.
    struct Refusal {
        std::string dds, ktx2;
        std::vector<std::string> options;
        std::string message;
    };
    // The ranges in the messages run to the count minus one: three layers give "0 to 2". The
    // volume is 4 slices deep at level 0 but 2 at level 1, so slice 2 is refused there although
    // level 0 has it. A plain 2D texture counts as one layer, which makes layer 1 the first one
    // refused.
    const Refusal refusals[] = {
        {array.dds, array.ktx2, {"--face", "px"}, "--face: the file is a texture array, not a cube map"},
        {array.dds, array.ktx2, {"--layer", "3"}, "has no layer 3 (layers 0 to 2)"},
        {array.dds, array.ktx2, {"--slice", "1"}, "--slice: the file is a texture array, not a volume texture"},
        {cube.dds, cube.ktx2, {"--slice", "1"}, "--slice: the file is a cube map, not a volume texture"},
        {cube.dds, cube.ktx2, {"-l", "2"}, "has no level 2 (levels 0 to 1)"},
        {cube.dds, cube.ktx2, {"--face", "px", "--cube-layout", "cross"},
         "--face and --cube-layout: a picture holds one face or all of them"},
        {volume.dds, volume.ktx2, {"--slice", "4"}, "level 0 has no slice 4 (slices 0 to 3)"},
        {volume.dds, volume.ktx2, {"--slice", "2", "-l", "1"}, "level 1 has no slice 2 (slices 0 to 1)"},
        {planeDds, planeKtx2, {"--face", "+x"}, "--face: the file is a 2D texture, not a cube map"},
        {planeDds, planeKtx2, {"--cube-layout", "cross"}, "--cube-layout: the file is a 2D texture, not a cube map"},
        {planeDds, planeKtx2, {"--layer", "1"}, "has no layer 1 (layers 0 to 0)"},
    };
    for (const Refusal& r : refusals) {
        for (const std::string& input : {r.dds, r.ktx2}) {
            SCOPED_TRACE(input + " " + r.message);
            std::vector<std::string> args = {input, "-o", dir.File("no.png")};
            args.insert(args.end(), r.options.begin(), r.options.end());
            const ProgramRun run = Convert(args);
            EXPECT_EQ(run.status, 1);
            // The whole error text is compared, including the line end, so an additional warning
            // on stderr fails the test as well.
            EXPECT_EQ(run.err, "texconv: " + input + ": " + r.message + "\n");
        }
    }
}

// DDS to KTX2 and KTX2 to DDS: the kind, its counts and every image stay.
TEST(ConvertContainerKinds, ConvertingIntoTheOtherContainerKeepsTheKind)
{
    MipbakeTempDir dir;
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        const Fixture fixture = Write(dir, c);
        // The suffix keeps the result apart from the fixture's own DDS of the same stem, which is
        // still needed as the input of the second conversion below.
        const std::string fromKtx2 = dir.File(std::string(c.name) + "-from-ktx2.dds");
        // rgba8 stores the pixels without block compression, so the bytes can be compared exactly
        // with those the texture was made from.
        ASSERT_EQ(Convert({fixture.ktx2, "-f", "rgba8", "-o", fromKtx2}).status, 0);
        const ParsedDds dds = ReadDds(fromKtx2);
        EXPECT_EQ(dds.info.Kind, c.kind);
        EXPECT_EQ(dds.info.LayerCount, c.layers);
        EXPECT_EQ(dds.info.Depth, c.depth);
        for (uint32_t image = 0; image < fixture.texture.images; ++image) {
            for (uint32_t slice = 0; slice < c.depth; ++slice) {
                // In the DDS description a level's size covers one slice of one image: 4 * 4 * 4 =
                // 64 bytes here. Each image and slice is therefore read by its own call.
                std::vector<uint8_t> data(dds.info.Levels[0].Size);
                ASSERT_EQ(ReadDdsImage(&dds.info, dds.bytes.data(), dds.bytes.size(), image, 0, slice, data.data(),
                                       dds.info.Levels[0].Size),
                          DdsOk);
                EXPECT_EQ(data, fixture.texture.slices[ddstest::SliceIndex(fixture.texture, image, 0, slice)].data)
                    << "image " << image << " slice " << slice;
            }
        }

        const std::string fromDds = dir.File(std::string(c.name) + "-from-dds.ktx2");
        ASSERT_EQ(Convert({fixture.dds, "-f", "rgba8", "-o", fromDds}).status, 0);
        const std::vector<uint8_t> bytes = ddstest::ReadFileBytes(fromDds);
        Ktx2Info info{};
        info.StructSize = sizeof info;
        ASSERT_EQ(ReadKtx2Info(bytes.data(), bytes.size(), &info), Ktx2Ok);
        EXPECT_EQ(info.FaceCount, c.kind == DdsKindCube ? 6u : 1u);
        // KTX 2.0 writes a layer count of 0 for a texture that is no array and a depth of 0 for
        // one that is no volume, where the DDS reader above reports 1 for both. The single cube
        // gives 0 layers, the two cubes give 2.
        EXPECT_EQ(info.LayerCount, c.layers > 1 ? c.layers : 0u);
        EXPECT_EQ(info.Depth, c.kind == DdsKind3D ? c.depth : 0u);
        // Level 0 holds the same images in the KTX 2.0 order.
        std::vector<uint8_t> level(info.Levels[0].Size);
        // Unlike the DDS level size, this one covers every image and slice of the level: the two
        // cubes hold 12 * 64 = 768 bytes, read in a single call.
        ASSERT_EQ(ReadKtx2Level(&info, bytes.data(), bytes.size(), 0, level.data(), level.size()), Ktx2Ok);
        std::vector<uint8_t> expected;
        // Slices run fastest, then faces, then layers. As the image number already counts faces
        // within layers, two loops are enough to build that order.
        for (uint32_t image = 0; image < fixture.texture.images; ++image) {
            for (uint32_t slice = 0; slice < c.depth; ++slice) {
                const std::vector<uint8_t>& data =
                    fixture.texture.slices[ddstest::SliceIndex(fixture.texture, image, 0, slice)].data;
                expected.insert(expected.end(), data.begin(), data.end());
            }
        }
        EXPECT_EQ(level, expected);
    }
}

// An .astc file as the format defines it: a 16-byte header (magic, block
// sides, 24-bit image sides) and LDR void-extent blocks of one colour, whose
// 16-bit channels decode to their top bytes.
TEST(ConvertContainerKinds, AstcFileIsReadAsItsOne2DImage)
{
    MipbakeTempDir dir;
    const std::vector<uint8_t> header = {0x13, 0xAB, 0xA1, 0x5C, 4, 4, 1, 8, 0, 0, 4, 0, 0, 1, 0, 0};
    const std::vector<uint8_t> block = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0,    0,    0x80, 0x80, 0xFF, 0xFF};
    // The 8x4 image takes two blocks of 4x4, so the file is 16 + 2 * 16 = 48 bytes long.
    std::vector<uint8_t> file(header.size() + 2 * block.size());
    // The header is as long as one block, so the remainder stays aligned with the blocks: byte 16
    // is block[0] and byte 47 is block[15].
    for (size_t i = 0; i < file.size(); ++i) file[i] = i < 16 ? header[i] : block[i % 16];
    const std::string astc = dir.File("one.astc");
    ddstest::WriteFileBytes(astc, file);

    // Red, green, blue and alpha. Both blocks hold the same colour, so all 8 * 4 = 32 pixels are
    // expected to be equal.
    const std::array<uint8_t, 4> colour = {255, 0, 128, 255};
    const ProgramRun run = Convert({astc, "-o", dir.File("one.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const ddstest::LoadedImage image = ddstest::LoadImageFile(dir.File("one.png"));
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 4u);
    EXPECT_EQ(image.pixels, Pixels(32, colour));

    // Into a texture file like any image, also as one of a folder's inputs.
    ASSERT_EQ(Convert({astc, "-f", "rgba8", "--no-mips", "-o", dir.File("one.dds")}).status, 0);
    // rgba8 data has blue first while Pixels has red first, hence the ToBgra before comparing.
    EXPECT_EQ(ReadDds(dir.File("one.dds")).Level(0), ToBgra(Pixels(32, colour)));
    std::filesystem::create_directory(dir.File("in"));
    ddstest::WriteFileBytes(dir.File("in/one.astc"), file);
    // The folder run names its result after the input's stem. The test creates "in" but not
    // "tree", so the output folder has to come from texconv.
    ASSERT_EQ(Convert({"-R", dir.File("in"), "-f", "rgba8", "--no-mips", "-o", dir.File("tree/")}).status, 0);
    EXPECT_EQ(ReadDds(dir.File("tree/one.dds")).Level(0), ToBgra(Pixels(32, colour)));

    struct Refusal {
        std::vector<std::string> options;
        std::string message;
    };
    // The same wording as for a one-level 2D texture in a DDS or KTX2 file.
    const Refusal refusals[] = {
        {{"--face", "px"}, "--face: the file is a 2D texture, not a cube map"},
        {{"-l", "1"}, "has no level 1 (levels 0 to 0)"},
    };
    for (const Refusal& r : refusals) {
        std::vector<std::string> args = {astc, "-o", dir.File("no.png")};
        args.insert(args.end(), r.options.begin(), r.options.end());
        const ProgramRun refused = Convert(args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "texconv: " + astc + ": " + r.message + "\n");
    }
    // Cut in the blocks.
    file.resize(file.size() - 1);
    ddstest::WriteFileBytes(astc, file);
    const ProgramRun cut = Convert({astc, "-o", dir.File("no.png")});
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("unreadable .astc file"), std::string::npos) << cut.err;
}

namespace {

// The file with its KTXorientation value (as the writer stores it) replaced
// by one of the same length.
std::vector<uint8_t> WithOrientation(std::vector<uint8_t> bytes, const std::string& from, const std::string& to)
{
    // The '\0' is appended as a character, since inside a literal it would end the string.
    // Searching for name, value and both terminators finds the entry only if it holds exactly the
    // value expected.
    const std::string key = std::string("KTXorientation") + '\0' + from + '\0';
    const std::string file(bytes.begin(), bytes.end());
    const size_t at = file.find(key);
    EXPECT_NE(at, std::string::npos) << "no KTXorientation " << from;
    // The value begins after the 14 letters of the name and one zero byte: for "rd" the key is 18
    // bytes long and 18 - 1 - 2 = 15. The new value must be as long as the old one, as it is
    // written in place and nothing after it moves. A missing key has already failed the test, but
    // EXPECT does not stop the function, so the copy is guarded.
    if (at != std::string::npos) std::copy(to.begin(), to.end(), bytes.begin() + at + key.size() - 1 - from.size());
    return bytes;
}

// The stored image turned into top-first, left-to-right order.
Pixels Turned(const Pixels& stored, uint32_t width, uint32_t height, bool rowsUp, bool columnsLeft)
{
    Pixels turned(stored.size());
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Works backwards from the output pixel to the stored one. In a 4x3 image with both
            // flags set, output pixel (0, 0) comes from row 2, column 3, which is stored pixel 2 *
            // 4 + 3 = 11.
            const uint32_t sy = rowsUp ? height - 1 - y : y, sx = columnsLeft ? width - 1 - x : x;
            turned[size_t{y} * width + x] = stored[size_t{sy} * width + sx];
        }
    }
    return turned;
}

}  // namespace

// KTXorientation (KTX 2.0: r/l for x, d/u for y, i/o for z) says how the
// stored rows, columns and slices run; texconv's pictures are top row first,
// left to right, slice 0 in front.
TEST(ConvertContainerKinds, Ktx2OrientationIsHonoured)
{
    MipbakeTempDir dir;
    // Width and height differ, so a mix-up of the two while turning would show.
    const KindTexture plane = ddstest::MakeKindTexture(FormatRGBA8, DdsKind2D, 4, 3, 1, 1, 1);
    const KindTexture volume = ddstest::MakeKindTexture(FormatRGBA8, DdsKind3D, 4, 4, 1, 3, 1);
    // "written" is the value the test writer puts into the file, "given" the one that replaces it.
    // The flags say how the stored data must then be turned to get the expected picture.
    struct Case {
        const KindTexture* texture;
        std::string written, given;
        bool rowsUp, columnsLeft, slicesOut;
    };
    const Case cases[] = {
        {&plane, "rd", "ru", true, false, false},
        {&plane, "rd", "ld", false, true, false},
        {&plane, "rd", "lu", true, true, false},
        {&volume, "rdi", "rdo", false, false, true},
        {&volume, "rdi", "ruo", true, false, true},
        {&volume, "rdi", "rui", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const std::string input = dir.File(c.given + ".ktx2");
        ddstest::WriteFileBytes(input, WithOrientation(ktx2test::KindTextureKtx2Bytes(*c.texture), c.written, c.given));
        const uint32_t width = c.texture->width, height = c.texture->height, depth = c.texture->depth;
        for (uint32_t slice = 0; slice < depth; ++slice) {
            std::vector<std::string> args = {input, "-o", dir.File("out.png")};
            // The plane has a depth of 1 and goes through the loop once without a selector; the
            // volume is asked for each slice by number.
            if (depth > 1) args.insert(args.end(), {"--slice", std::to_string(slice)});
            ASSERT_EQ(Convert(args).status, 0);
            // With slices running outwards the order is reversed: of three slices, 0 is read from
            // stored slice 2, 1 from itself and 2 from slice 0.
            const uint32_t stored = c.slicesOut ? depth - 1 - slice : slice;
            EXPECT_EQ(ddstest::LoadImageFile(dir.File("out.png")).pixels,
                      Turned(Stored(*c.texture, 0, 0, stored), width, height, c.rowsUp, c.columnsLeft))
                << "slice " << slice;
        }
        const ProgramRun info = RunTexconv({"info", "--json", input});
        // info reports the value as the file holds it, not the order in which convert delivers the
        // pictures.
        EXPECT_EQ(nlohmann::json::parse(info.out)["orientation"], c.given);
    }
}

// .astc files both ways, against astcenc: what texconv writes (one level, the
// header astcenc reads) astcenc decodes to the pixels texconv decodes, and
// astcenc's own files texconv reads as astcenc decodes them.
TEST(ConvertContainerKinds, AstcFilesAgreeWithAstcenc)
{
    MipbakeTempDir dir;
    Pixels picture;
    // 20x13 leaves partly filled blocks at the edges: in both directions for 6x6, and at the
    // bottom for 5x4. The casts wrap the products at 256.
    for (uint32_t i = 0; i < 20 * 13; ++i) picture.push_back({uint8_t(i * 5), uint8_t(255 - i), uint8_t(i * 11), 255});
    ddstest::SavePng(dir.File("in.png"), 20, 13, picture);
    const auto astcenc = [](const std::vector<std::string>& argv) {
        const ProgramRun run = RunProgram("astcenc", argv, CurrentEnvironment());
        EXPECT_EQ(run.status, 0) << "astcenc:\n" << run.out << run.err;
    };

    // Written by texconv: 16 header bytes and 4x3 blocks of 6x6, level 0 only.
    ASSERT_EQ(Convert({dir.File("in.png"), "-f", "astc-6x6", "--quality", "fast", "-o", dir.File("ours.astc")}).status, 0);
    // 20 / 6 and 13 / 6 round up to 4 and 3 blocks of 16 bytes, 208 bytes with the header. A
    // second level would make the file longer.
    EXPECT_EQ(ddstest::ReadFileBytes(dir.File("ours.astc")).size(), 16u + 4 * 3 * 16);
    astcenc({"astcenc", "-dl", dir.File("ours.astc"), dir.File("ours-astcenc.png")});
    ASSERT_EQ(Convert({dir.File("ours.astc"), "-o", dir.File("ours-texconv.png")}).status, 0);
    const ddstest::LoadedImage byAstcenc = ddstest::LoadImageFile(dir.File("ours-astcenc.png"));
    EXPECT_EQ(byAstcenc.width, 20u);
    // ASTC is lossy, so the two decoders are compared with each other and not with the original
    // picture.
    EXPECT_EQ(byAstcenc.pixels, ddstest::LoadImageFile(dir.File("ours-texconv.png")).pixels);

    // Written by astcenc.
    astcenc({"astcenc", "-cl", dir.File("in.png"), dir.File("theirs.astc"), "5x4", "-fast"});
    astcenc({"astcenc", "-dl", dir.File("theirs.astc"), dir.File("theirs-astcenc.png")});
    ASSERT_EQ(Convert({dir.File("theirs.astc"), "-o", dir.File("theirs-texconv.png")}).status, 0);
    EXPECT_EQ(ddstest::LoadImageFile(dir.File("theirs-texconv.png")).pixels,
              ddstest::LoadImageFile(dir.File("theirs-astcenc.png")).pixels);
    const ProgramRun info = RunTexconv({"info", "--json", dir.File("theirs.astc")});
    ASSERT_EQ(info.status, 0) << info.err;
    const nlohmann::json document = nlohmann::json::parse(info.out);
    EXPECT_EQ(document["container"], "astc");
    EXPECT_EQ(document["format"], "astc-5x4");
    // 5x4 blocks cover 20x13 with 4 across and 4 down, as 13 / 4 rounds up; that is 256 bytes.
    EXPECT_EQ(document["levels"][0]["bytes"], 4 * 4 * 16);

    // What an .astc file cannot hold.
    struct Refusal {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 2 stands for options that do not go with the output name. The second row shows that
    // leaving out -f does not select an ASTC format by itself.
    const Refusal refusals[] = {
        {{dir.File("in.png"), "-f", "bc7", "-o", dir.File("x.astc")}, 2,
         "-f bc7: .astc files hold ASTC blocks only: give -f astc-<w>x<h>"},
        {{dir.File("in.png"), "-o", dir.File("x.astc")}, 2, ".astc files hold ASTC blocks only"},
    };
    for (const Refusal& r : refusals) {
        const ProgramRun run = Convert(r.args);
        EXPECT_EQ(run.status, r.status) << run.err;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
    const Fixture cube = Write(dir, kKinds[0]);
    const ProgramRun refused = Convert({cube.dds, "-f", "astc-4x4", "-o", dir.File("cube.astc")});
    // Status 1 here, because the options agree with each other and it is the input's kind that an
    // .astc file cannot hold.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("an .astc file holds one 2D image, not a cube map; write .dds or .ktx2"),
              std::string::npos)
        << refused.err;
    // The refusal must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("cube.astc")));
}

// Sides above the decoder's limit: a sound file that info describes, whose
// images convert refuses to decode, in either container.
TEST(ConvertContainerKinds, SidesAboveTheLimitAreRefusedWhenDecoded)
{
    MipbakeTempDir dir;
    // One pixel above the limit in width only, which keeps the data small: 16385 * 4 pixels of 4
    // bytes.
    const KindTexture wide = ddstest::MakeKindTexture(FormatRGBA8, DdsKind2D, 16385, 4, 1, 1, 1);
    const std::string dds = dir.File("wide.dds"), ktx2 = dir.File("wide.ktx2");
    ddstest::WriteFileBytes(dds, ddstest::WriteDdsBytes(wide));
    ddstest::WriteFileBytes(ktx2, ktx2test::KindTextureKtx2Bytes(wide));
    for (const std::string& input : {dds, ktx2}) {
        SCOPED_TRACE(input);
        // Both a picture and a texture output are tried, since each needs the pixels decoded.
        for (const std::string& output : {dir.File("wide.png"), dir.File("again.dds")}) {
            const ProgramRun run = Convert({input, "-o", output});
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(input + ": image too large (16385x4): sides may be at most 16384 pixels"),
                      std::string::npos)
                << run.err;
        }
        // info only describes the file, so the same input passes here with its real width.
        const ProgramRun info = RunTexconv({"info", "--json", input});
        EXPECT_EQ(info.status, 0) << info.err;
        const nlohmann::json document = nlohmann::json::parse(info.out);
        EXPECT_EQ(document["verdict"], "ok");
        EXPECT_EQ(document["levels"][0]["width"], 16385);
    }
}
