// Successful mipbake runs: the console commentary and both files, byte by byte.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"
#include "texconv/texconv.h"

namespace {

// Checks complete runs by rebuilding the expected console text and both output files independently
// and comparing them exactly. A test saves a small image, runs the tool, then hands the input,
// size and filter to ExpectedConsole and ExpectFilePair, which derive the mipmap count from the
// same helper. Filters are passed as FreeImage's own filter numbers, and this one is the tool's
// default when no -r is given. Expected pixels are RGB with the bottom row first, so image
// patterns go through BottomUpRgb before they are compared.
constexpr int kBspline = 3;

// The attribute lets the compiler check the arguments against the format string: the format is
// argument 1 and the values start at argument 2.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Holds 255 characters and the terminator; vsnprintf cuts off anything longer. The longest
    // line carries the input path, so that path has to leave room for the rest of its line.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

std::string VersionLine() { return std::string("Built using Freeimage version: ") + FreeImage_GetVersion() + "\n"; }

// BC1 stores 8 bytes per 4x4 block, and a partly filled block still takes a whole one: 1x1 needs 8
// bytes, 256x64 needs 64 * 16 * 8 = 8192.
uint32_t Bc1Size(uint32_t w, uint32_t h) { return ((w + 3) / 4) * ((h + 3) / 4) * 8; }

// One "\r<percent>% of mipmap <level>" per row of 4x4 blocks, reporting the
// share of blocks in the rows before it.
std::string ProgressTexts(uint32_t w, uint32_t h, int level)
{
    const uint32_t across = (w + 3) / 4, down = (h + 3) / 4;
    std::string texts;
    for (uint32_t row = 0; row < down; ++row) {
        // An 8x8 level has two rows of two blocks and gives 0.0% and 50.0%; 100% does not appear
        // because the text comes before its row is counted. The value passes through float before
        // printing, since the last printed digit can depend on that rounding.
        const float percent = static_cast<float>(100.0 * (row * across) / (across * down));
        texts += "\r" + Format("%.1f%% of mipmap %d", static_cast<double>(percent), level);
    }
    return texts;
}

// Counts the levels below full size by halving the smaller side down to 1: 256x64 gives 6 and 16x1
// gives 0. Stopping at the smaller side keeps both w >> i and h >> i at 1 or more for these
// levels.
int MipmapCount(uint32_t w, uint32_t h)
{
    int n = 0;
    for (uint32_t m = w < h ? w : h; m > 1; m /= 2) ++n;
    return n;
}

// Builds the whole stdout of a successful run in printing order. usingLines stands between the
// version and the load report because options are handled before the image is loaded.
std::string ExpectedConsole(const std::string& input, uint32_t w, uint32_t h, const std::string& usingLines = "")
{
    const int n = MipmapCount(w, h);
    std::string out = VersionLine() + usingLines;
    // The depth is 24bpp for palette and RGBA inputs as well, so the line describes the image
    // after conversion.
    out += Format("mipbake: Loaded %s: %ux%u 24bpp\n", input.c_str(), w, h);
    out += Format("mipbake: generating %d mipmaps\n", n);
    // The first number rounds the block counts up and the second rounds them down, so they differ
    // when a side is not a multiple of four: a 1x1 image prints "8 : 0".
    out += Format("Compressed texture size is %u : %u\n", Bc1Size(w, h), (w / 4) * (h / 4) * 8);
    out += ProgressTexts(w, h, 0) + "\n";
    for (int i = 1; i <= n; ++i) {
        const uint32_t lw = w >> i, lh = h >> i;
        // The third number is the divisor of the level, and the size counts three bytes per pixel
        // without row padding. Level 6 of a 256x64 image prints 4x1, 64 and 12.
        out += Format("Uncompressed mipmap %d: %ux%u %u, size: %u\n", i, lw, lh, 1u << i, lw * lh * 3);
        out += Format("Compressing mipmap %d (%u : %u)\n", i, Bc1Size(lw, lh), (lw / 4) * (lh / 4) * 8);
        out += ProgressTexts(lw, lh, i) + "\n";
    }
    return out;
}

// The library's BC1 blocks for a bottom-up 32-bit level, as the tool must write them.
std::vector<uint8_t> Bc1Reference(const std::vector<uint8_t>& bgra, uint32_t w, uint32_t h)
{
    // The copy provides a writable pointer for the descriptor, which the const argument cannot
    // give.
    std::vector<uint8_t> source(bgra);
    // The filler keeps bytes that the converter leaves unwritten from passing as zeros.
    std::vector<uint8_t> blocks(Bc1Size(w, h), 0xCD);
    const TextureDesc src = {sizeof(TextureDesc), w, h, 0, FormatRGBA8, static_cast<uint32_t>(source.size()),
                             source.data()};
    const TextureDesc dst = {sizeof(TextureDesc), w, h, 0, FormatBC1, static_cast<uint32_t>(blocks.size()),
                             blocks.data()};
    // EXPECT is used because ASSERT cannot return from a function that has a return value; after a
    // failure the caller still gets the blocks.
    EXPECT_EQ(ConvertTexture(&src, &dst, nullptr, nullptr, 0, 0), ConvertOk);
    return blocks;
}

// Checks <base>.mbu and <base>.mbc made from input; level 0 of the .mbu must
// hold level0 (bottom-up RGB), the smaller levels the input rescaled from
// full size with the filter.
void ExpectFilePair(const std::string& base, const std::string& input, uint32_t w, uint32_t h, int filter,
                    const std::vector<uint8_t>& level0)
{
    const std::vector<uint8_t> mbuBytes = ReadFileBytes(base + ".mbu");
    const std::vector<uint8_t> mbcBytes = ReadFileBytes(base + ".mbc");
    // The comparisons below read up to 24 bytes through iterators, so shorter files must end the
    // check here. ASSERT leaves just this helper; the calling test goes on.
    ASSERT_GE(mbuBytes.size(), 32u);
    ASSERT_GE(mbcBytes.size(), 32u);
    EXPECT_EQ(std::string(mbuBytes.begin(), mbuBytes.begin() + 4), "MBAK");
    EXPECT_EQ(std::string(mbcBytes.begin(), mbcBytes.begin() + 4), "MBAK");
    // The files may differ after these 24 bytes, as they must: contentCode is 1 in the .mbu and 0
    // in the .mbc.
    EXPECT_TRUE(std::equal(mbuBytes.begin(), mbuBytes.begin() + 24, mbcBytes.begin())) << "headers differ";

    const MbakFile mbu = ParseMbakFile(mbuBytes);
    const MbakFile mbc = ParseMbakFile(mbcBytes);
    // MipmapCount leaves out the full-size image, which the files store as level 0.
    const uint32_t levels = static_cast<uint32_t>(MipmapCount(w, h)) + 1;
    for (const MbakFile* file : {&mbu, &mbc}) {
        EXPECT_TRUE(file->wellFormed);
        // The letters "MBAK" read as a little-endian 32-bit number.
        EXPECT_EQ(file->magic, 0x4B41424Du);
        EXPECT_EQ(file->one, 1u);
        EXPECT_EQ(file->width, w);
        EXPECT_EQ(file->height, h);
        EXPECT_EQ(file->levelCount, levels);
        EXPECT_EQ(file->flags, 1u);
        EXPECT_EQ(file->dataOffset, 32u);
    }
    EXPECT_EQ(mbu.contentCode, 1u);
    EXPECT_EQ(mbc.contentCode, 0u);
    // Both lists are indexed up to levels - 1 below, so a wrong length has to stop the check
    // first.
    ASSERT_EQ(mbu.levels.size(), levels);
    ASSERT_EQ(mbc.levels.size(), levels);

    for (uint32_t i = 0; i < levels; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const uint32_t lw = w >> i, lh = h >> i;
        // Level 0 is compared with the caller's pixels, so a fault shared by the tool and the
        // reference loader would still show. Smaller levels come from the input file at their own
        // size, not from the level above.
        const std::vector<uint8_t> rgb = i == 0 ? level0 : ReferenceRgbLevel(input, filter, lw, lh);
        EXPECT_EQ(mbu.levels[i], rgb);
        EXPECT_EQ(mbc.levels[i].size(), Bc1Size(lw, lh));
        // The reference blocks are compressed from the 32-bit form of the level, not from the RGB
        // bytes stored in the .mbu.
        EXPECT_EQ(mbc.levels[i], Bc1Reference(ReferenceBgraLevel(input, filter, lw, lh), lw, lh));
    }
}

// Image sides and the expected length in bytes of each complete file. Tests that do not compare
// lengths leave the last two at 0.
struct SizeCase {
    uint32_t width, height;
    size_t mbuSize, mbcSize;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class MipbakeSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MipbakeSizes, WritesEveryLevelAndReportsIt)
{
    const SizeCase& c = GetParam();
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    SaveRgbPng(input, c.width, c.height, DetailedPattern);

    const MipbakeRun run = RunMipbake({input, dir.File("out")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ExpectedConsole(input, c.width, c.height));
    // Comparing the complete listing also shows that no temporary or extra file is left behind.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.png", "out.mbc", "out.mbu"}));
    EXPECT_EQ(ReadFileBytes(dir.File("out.mbu")).size(), c.mbuSize);
    EXPECT_EQ(ReadFileBytes(dir.File("out.mbc")).size(), c.mbcSize);
    ExpectFilePair(dir.File("out"), input, c.width, c.height, kBspline,
                   BottomUpRgb(c.width, c.height, DetailedPattern));
}

// A file is 32 header bytes plus, for each level, its data and 4 more bytes. For 4x4 the .mbu has
// 32 + (16 + 4 + 1) * 3 + 3 * 4 = 107 bytes and the .mbc has 32 + 3 * 8 + 3 * 4 = 68. The 2x8 case
// gives 6-byte and 3-byte rows, which FreeImage pads to 8 and 4 in memory; the padding must not
// reach the file.
INSTANTIATE_TEST_SUITE_P(Cases, MipbakeSizes,
                         ::testing::Values(SizeCase{1, 1, 39, 44},          // one level, one block
                                           SizeCase{4, 4, 107, 68},         // 4x4, 2x2, 1x1
                                           SizeCase{2, 8, 100, 64},         // padded 24-bit rows
                                           SizeCase{16, 1, 84, 68},         // the smaller side decides: one level
                                           SizeCase{256, 64, 65592, 10996}  // seven levels, the last 4x1
                                           ),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(MipbakeOutput, TwoByTwoLevelIsBottomRowThenTopRow)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    // Box-filtering a 4x4 image whose 2x2 quadrants are flat gives the quadrant colours.
    const Rgb8 quadrants[2][2] = {{{250, 10, 20}, {30, 240, 40}}, {{50, 60, 230}, {200, 190, 0}}};
    // y counts from the top here, so quadrants[0] is the upper half of the picture and must come
    // last in the level's bytes.
    SaveRgbPng(input, 4, 4, [&](uint32_t x, uint32_t y) { return quadrants[y / 2][x / 2]; });
    const MipbakeRun run = RunMipbake({"-r", "box", input, dir.File("out")});
    ASSERT_EQ(run.status, 0) << run.err;
    const MbakFile mbu = ParseMbakFile(ReadFileBytes(dir.File("out.mbu")));
    // 4x4, 2x2 and 1x1; the 2x2 level checked below is index 1.
    ASSERT_EQ(mbu.levels.size(), 3u);
    const std::vector<uint8_t> expected = {50, 60, 230, 200, 190, 0,    // bottom row
                                           250, 10, 20, 30, 240, 40};  // top row
    EXPECT_EQ(mbu.levels[1], expected);
}

// A filter name as typed after -r, with the FreeImage number used to compute the reference levels.
struct FilterCase {
    const char* name;
    int filter;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class MipbakeFilters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(MipbakeFilters, RescalesWithTheNamedFilter)
{
    const FilterCase& c = GetParam();
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    SaveRgbPng(input, 16, 8, DetailedPattern);
    // The check below can tell the filters apart on this image.
    if (c.filter != kBspline) {
        // If a filter matched the default on this image, a tool that ignored -r would pass. 8x4 is
        // the first mipmap of the 16x8 input. Other pairs of filters are not compared with each
        // other.
        ASSERT_NE(ReferenceRgbLevel(input, c.filter, 8, 4), ReferenceRgbLevel(input, kBspline, 8, 4));
    }
    const MipbakeRun run = RunMipbake({"-r", c.name, input, dir.File("out")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ExpectedConsole(input, 16, 8, std::string("using ") + c.name + " for resampling the mipmaps\n"));
    ExpectFilePair(dir.File("out"), input, 16, 8, c.filter, BottomUpRgb(16, 8, DetailedPattern));
}

// The numbers follow FreeImage's filter enumeration, not the order of the names in the usage text:
// bicubic is 1 and bilinear is 2.
INSTANTIATE_TEST_SUITE_P(Table, MipbakeFilters,
                         ::testing::Values(FilterCase{"box", 0}, FilterCase{"bilinear", 2},
                                           FilterCase{"bspline", 3}, FilterCase{"bicubic", 1},
                                           FilterCase{"catmullrom", 4}, FilterCase{"lancsoz3", 5}),
                         [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// The levels are rescaled on a pool of threads beside the compression: the
// console text and both files must be those of one thread, for every filter,
// size and thread count.
class MipbakeThreadCounts : public ::testing::TestWithParam<std::tuple<FilterCase, SizeCase>> {};

TEST_P(MipbakeThreadCounts, ConsoleAndFilesDoNotDependOnThem)
{
    const FilterCase& filter = std::get<0>(GetParam());
    const SizeCase& size = std::get<1>(GetParam());
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    SaveRgbPng(input, size.width, size.height, DetailedPattern);
    // Built once before the loop, since the text must be the same for each thread count, including
    // the order of the progress lines.
    const std::string console = ExpectedConsole(input, size.width, size.height,
                                                std::string("using ") + filter.name + " for resampling the mipmaps\n");
    std::vector<uint8_t> mbu, mbc;
    for (const char* threads : {"1", "2", "3", "16"}) {
        SCOPED_TRACE(std::string("OMP_NUM_THREADS=") + threads);
        MipbakeRunOptions options;
        options.environment = {std::string("OMP_NUM_THREADS=") + threads};
        // The runs share one output name, so the second and later ones also replace existing
        // files.
        const MipbakeRun run = RunMipbake({"-r", filter.name, input, dir.File("out")}, options);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, console);
        // The first run, with one thread, is checked against the references and kept. Later runs
        // are compared with those bytes, which is cheaper than rescaling and compressing the
        // references again.
        if (mbu.empty()) {
            ExpectFilePair(dir.File("out"), input, size.width, size.height, filter.filter,
                           BottomUpRgb(size.width, size.height, DetailedPattern));
            mbu = ReadFileBytes(dir.File("out.mbu"));
            mbc = ReadFileBytes(dir.File("out.mbc"));
        } else {
            EXPECT_EQ(ReadFileBytes(dir.File("out.mbu")), mbu);
            EXPECT_EQ(ReadFileBytes(dir.File("out.mbc")), mbc);
        }
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.png", "out.mbc", "out.mbu"}));
    }
}

// Six filters and four sizes give 24 tests of four runs. The sizes have 9, 6, 5 and 1 mipmaps, so
// 16 threads exceed the number of levels in each case, and 2x2 leaves a single level to share out.
// The zero file lengths are not read here.
INSTANTIATE_TEST_SUITE_P(Table, MipbakeThreadCounts,
                         ::testing::Combine(::testing::Values(FilterCase{"box", 0}, FilterCase{"bilinear", 2},
                                                              FilterCase{"bspline", 3}, FilterCase{"bicubic", 1},
                                                              FilterCase{"catmullrom", 4}, FilterCase{"lancsoz3", 5}),
                                            ::testing::Values(SizeCase{512, 512, 0, 0}, SizeCase{256, 64, 0, 0},
                                                              SizeCase{32, 1024, 0, 0}, SizeCase{2, 2, 0, 0})),
                         [](const ::testing::TestParamInfo<std::tuple<FilterCase, SizeCase>>& info) {
                             const SizeCase& size = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" + std::to_string(size.width) +
                                    "x" + std::to_string(size.height);
                         });

TEST(MipbakeOutput, LastFilterWinsAndOptionsMayFollowOperands)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    SaveRgbPng(input, 16, 16, DetailedPattern);
    // Covers both spellings of the option, separate and attached. Both filters are announced, but
    // the levels must match filter 1, bicubic.
    const MipbakeRun run = RunMipbake({input, dir.File("out"), "-r", "box", "-rbicubic"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, ExpectedConsole(input, 16, 16,
                                       "using box for resampling the mipmaps\n"
                                       "using bicubic for resampling the mipmaps\n"));
    ExpectFilePair(dir.File("out"), input, 16, 16, 1, BottomUpRgb(16, 16, DetailedPattern));
}

TEST(MipbakeOutput, EveryLevelIsRescaledFromTheFullSizeImage)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    SaveRgbPng(input, 16, 16, DetailedPattern);
    const MipbakeRun run = RunMipbake({input, dir.File("out")});
    ASSERT_EQ(run.status, 0) << run.err;
    const MbakFile mbu = ParseMbakFile(ReadFileBytes(dir.File("out.mbu")));
    ASSERT_EQ(mbu.levels.size(), 5u);

    // Rescaling the 8x8 level again would give a different 4x4 level.
    FIBITMAP* base = FreeImage_Load(FIF_PNG, input.c_str(), 0);
    // Builds the result the tool must not produce: 16x16 to 8x8, then 8x8 to 4x4.
    FIBITMAP* half = FreeImage_Rescale(base, 8, 8, FILTER_BSPLINE);
    FIBITMAP* quarter = FreeImage_Rescale(half, 4, 4, FILTER_BSPLINE);
    std::vector<uint8_t> cascaded;
    for (int y = 0; y < 4; ++y) {
        const BYTE* line = FreeImage_GetScanLine(quarter, y);
        for (int x = 0; x < 4; ++x) cascaded.insert(cascaded.end(), {line[x * 3 + 2], line[x * 3 + 1], line[x * 3]});
    }
    FreeImage_Unload(quarter);
    FreeImage_Unload(half);
    FreeImage_Unload(base);

    EXPECT_EQ(mbu.levels[2], ReferenceRgbLevel(input, kBspline, 4, 4));
    // Without this the equality above would prove little, as both ways of scaling might give the
    // same bytes on this image.
    EXPECT_NE(mbu.levels[2], cascaded);
}

TEST(MipbakeOutput, ConvertedInputsGiveTheirRgbColours)
{
    MipbakeTempDir dir;
    const std::vector<Rgb8> palette = {{10, 20, 30}, {200, 100, 50}, {0, 255, 128}, {255, 255, 255}};
    // Picks a palette entry and is used both to write the file and to compute the expected
    // colours. At x = 1, y = 2 it gives (3 + 2) % 4 = 1, so that pixel is {200, 100, 50}.
    const auto index = [](uint32_t x, uint32_t y) { return static_cast<uint8_t>((x * 3 + y) % 4); };
    SavePalettisedPng(dir.File("palette.png"), 8, 8, palette, index);
    // Alpha is 255 throughout, so dropping the channel leaves the colours of DetailedPattern as
    // they are.
    SaveRgbaPng(dir.File("rgba.png"), 8, 8, DetailedPattern, [](uint32_t, uint32_t) { return uint8_t{255}; });

    const MipbakeRun paletted = RunMipbake({dir.File("palette.png"), dir.File("palette")});
    EXPECT_EQ(paletted.status, 0) << paletted.err;
    EXPECT_EQ(paletted.out, ExpectedConsole(dir.File("palette.png"), 8, 8));
    ExpectFilePair(dir.File("palette"), dir.File("palette.png"), 8, 8, kBspline,
                   BottomUpRgb(8, 8, [&](uint32_t x, uint32_t y) { return palette[index(x, y)]; }));

    const MipbakeRun rgba = RunMipbake({dir.File("rgba.png"), dir.File("rgba")});
    EXPECT_EQ(rgba.status, 0) << rgba.err;
    EXPECT_EQ(rgba.out, ExpectedConsole(dir.File("rgba.png"), 8, 8));
    ExpectFilePair(dir.File("rgba"), dir.File("rgba.png"), 8, 8, kBspline, BottomUpRgb(8, 8, DetailedPattern));
}

TEST(MipbakeOutput, BaseNameIsUsedAsTyped)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    SaveRgbPng(input, 4, 4, DetailedPattern);
    const MipbakeRun run = RunMipbake({input, dir.File("in.png")});
    EXPECT_EQ(run.status, 0) << run.err;
    // The suffixes are added after ".png" instead of replacing it, and the input keeps its own
    // name beside the two outputs.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.png", "in.png.mbc", "in.png.mbu"}));
}

TEST(MipbakeOutput, ReplacesEarlierFilesWithOrdinaryPermissions)
{
    MipbakeTempDir dir;
    const std::string input = dir.File("in.png");
    SaveRgbPng(input, 8, 8, DetailedPattern);
    // Longer than the new file, which takes 32 + 85 * 3 + 4 * 4 = 303 bytes for 8x8, so writing
    // over it without truncation would leave a tail. The old .mbc is shorter than its replacement.
    WriteFileBytes(dir.File("out.mbu"), std::string(5000, 'u'));
    WriteFileBytes(dir.File("out.mbc"), "old");

    const MipbakeRun run = RunMipbake({input, dir.File("out")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.png", "out.mbc", "out.mbu"}));
    ExpectFilePair(dir.File("out"), input, 8, 8, kBspline, BottomUpRgb(8, 8, DetailedPattern));

    // umask can be read only by setting it, so the second call puts the old value back at once.
    const mode_t mask = umask(0);
    umask(mask);
    for (const char* name : {"out.mbu", "out.mbc"}) {
        struct stat info;
        ASSERT_EQ(stat(dir.File(name).c_str(), &info), 0);
        // With a mask of 022 the files must have mode 0644. Files left with the private 0600 mode
        // usual for temporary files would fail here.
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << name;
    }
}

}  // namespace
