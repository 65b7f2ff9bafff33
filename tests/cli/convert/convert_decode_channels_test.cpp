// A texture decoded into an image file holds the channels its format stores,
// as Pillow presents the same DDS file: BC4 grey, the formats without alpha
// opaque RGB, the formats with alpha RGBA with their alpha exactly; for DDS
// files of texconv (every format) and of nvcompress.
#include <gtest/gtest.h>

#include <sstream>

#include "texconv/formatnames.h"
#include "tests/support/mipbake_run.h"
#include "tests/support/texconv_run.h"

namespace {

constexpr uint32_t kWidth = 10, kHeight = 6;  // partial edge blocks

// A picture with alpha from 0 to 255 and colour in every channel.
ddstest::Pixels Picture(bool transparent)
{
    ddstest::Pixels pixels;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint8_t alpha = !transparent ? 255 : x < 3 ? 0 : static_cast<uint8_t>(255 - x * 17 - y * 3);
            pixels.push_back({static_cast<uint8_t>(x * 25), static_cast<uint8_t>(200 - y * 30),
                              static_cast<uint8_t>((x * y * 7) % 256), alpha});
        }
    }
    return pixels;
}

// An image as Pillow opens it: its mode and its pixels in that mode's channels.
struct PillowImage {
    std::string mode;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;  // Image.tobytes()
    size_t Channels() const { return mode == "L" ? 1 : mode == "RGB" ? 3 : 4; }
};

std::vector<PillowImage> OpenWithPillow(const std::vector<std::string>& paths)
{
    const char* script =
        "import sys\n"
        "from PIL import Image\n"
        "for path in sys.argv[1:]:\n"
        "    with Image.open(path) as image:\n"
        "        print(image.mode, image.size[0], image.size[1], image.tobytes().hex())\n";
    std::vector<std::string> argv = {"python3", "-c", script};
    argv.insert(argv.end(), paths.begin(), paths.end());
    const ProgramRun run = RunProgram("/usr/bin/python3", argv, CurrentEnvironment());
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<PillowImage> images;
    std::istringstream lines(run.out);
    PillowImage image;
    std::string hex;
    while (lines >> image.mode >> image.width >> image.height >> hex) {
        image.bytes.clear();
        for (size_t i = 0; i + 1 < hex.size(); i += 2) image.bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
        images.push_back(image);
    }
    EXPECT_EQ(images.size(), paths.size()) << run.out << run.err;
    images.resize(paths.size());
    return images;
}

const char* ModeOf(int32_t format)
{
    switch (format) {
    case FormatRGBA8:
    case FormatRGBA16:
    case FormatRGBAFloat:
    case FormatRGBAHalf:
    case FormatBC2:
    case FormatBC3:
    case FormatBC7: return "RGBA";
    case FormatBC4: return "L";
    default: return "RGB";
    }
}

// The image's channels against pixels (red, green, blue, alpha): the first
// `compared` of them, within tolerance; the largest difference.
int LargestDifference(const PillowImage& image, const ddstest::Pixels& pixels, size_t compared)
{
    int largest = 0;
    const size_t channels = image.Channels();
    if (image.bytes.size() != pixels.size() * channels) return 256;
    for (size_t i = 0; i < pixels.size(); ++i) {
        for (size_t c = 0; c < compared && c < channels; ++c) {
            largest = std::max(largest, std::abs(int(image.bytes[i * channels + c]) - int(pixels[i][c])));
        }
    }
    return largest;
}

}  // namespace

TEST(ConvertDecodeChannels, EveryFormatOfTexconvAsItStoresIt)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), kWidth, kHeight, Picture(true));
    std::vector<std::string> images, dds;
    for (int32_t format = 0; format < FormatASTC4x4; ++format) {  // the formats DDS files hold
        const std::string name = dir.File(GetTextureFormatName(format));
        ASSERT_EQ(RunTexconv({"convert", "-f", GetTextureFormatName(format), "--no-mips", dir.File("in.png"), "-o",
                              name + ".dds"}).status, 0);
        const ProgramRun decode = RunTexconv({"convert", name + ".dds", "-o", name + ".png"});
        ASSERT_EQ(decode.status, 0) << decode.err;
        images.push_back(name + ".png");
        dds.push_back(name + ".dds");
    }
    const std::vector<PillowImage> decoded = OpenWithPillow(images);
    // The DDS files Pillow reads as the formats they are (it ignores swizzle codes).
    const std::vector<int32_t> pillowReads = {FormatRGBA8, FormatBC1, FormatBC2, FormatBC3,
                                              FormatBC4,   FormatBC5GR, FormatBC5RG};
    std::vector<std::string> readable;
    for (int32_t format : pillowReads) readable.push_back(dds[format]);
    const std::vector<PillowImage> pillow = OpenWithPillow(readable);

    for (int32_t format = 0; format < static_cast<int32_t>(images.size()); ++format) {
        SCOPED_TRACE(GetTextureFormatName(format));
        const PillowImage& image = decoded[format];
        EXPECT_EQ(image.mode, ModeOf(format));
        EXPECT_EQ(image.width, kWidth);
        const ParsedDds parsed = ReadDds(dds[format]);
        const ddstest::Pixels library = ddstest::DecodeLevel(parsed.info.Format, {kWidth, kHeight, parsed.Level(0)});
        // The colour (and alpha where kept) exactly as the library decodes it;
        // BC6H's half floats reach the image through floats, rounded once more.
        const bool halves = format == FormatBC6H || format == FormatBC6HSigned;
        EXPECT_LE(LargestDifference(image, library, 4), halves ? 1 : 0);
        const auto read = std::find(pillowReads.begin(), pillowReads.end(), format);
        if (read == pillowReads.end()) continue;
        const PillowImage& theirs = pillow[read - pillowReads.begin()];
        // Pillow gives every DXT1 file four channels; BC1 from texconv is opaque.
        EXPECT_EQ(theirs.mode, format == FormatBC1 ? "RGBA" : ModeOf(format));
        // Pillow leaves BC5's blue 0 where the library rebuilds the normal's z.
        const bool twoChannels = format == FormatBC5GR || format == FormatBC5RG;
        EXPECT_LE(LargestDifference(theirs, library, twoChannels ? 2 : image.Channels()), 1);
    }
}

TEST(ConvertDecodeChannels, NvcompressFilesAsPillowPresentsThem)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("opaque.png"), kWidth, kHeight, Picture(false));
    ddstest::SavePng(dir.File("alpha.png"), kWidth, kHeight, Picture(true));
    struct Case {
        const char* option;
        const char* input;
        const char* mode;  // of the decoded image and of Pillow's reading
        size_t compared;   // channels compared with Pillow
    };
    const Case cases[] = {
        {"-bc4", "opaque.png", "L", 1},
        {"-bc5", "opaque.png", "RGB", 2},
        {"-bc1", "opaque.png", "RGB", 3},
        {"-bc1a", "alpha.png", "RGBA", 4},
        {"-bc3", "alpha.png", "RGBA", 4},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        const std::string name = dir.File(std::string(c.option + 1));
        const ProgramRun made = RunProgram(
            "nvcompress", {"nvcompress", c.option, "-nocuda", "-nomips", dir.File(c.input), name + ".dds"},
            CurrentEnvironment());
        ASSERT_EQ(made.status, 0) << made.out << made.err;
        const ProgramRun decode = RunTexconv({"convert", name + ".dds", "-o", name + ".png"});
        ASSERT_EQ(decode.status, 0) << decode.err;
        paths.insert(paths.end(), {name + ".png", name + ".dds"});
    }
    const std::vector<PillowImage> images = OpenWithPillow(paths);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.option);
        const PillowImage& ours = images[2 * i];
        const PillowImage& theirs = images[2 * i + 1];
        EXPECT_EQ(ours.mode, c.mode);
        // Pillow gives every DXT1 file four channels.
        EXPECT_EQ(theirs.mode, std::string(c.option) == "-bc1" ? "RGBA" : c.mode);
        ddstest::Pixels pillowPixels(size_t{kWidth} * kHeight);
        for (size_t p = 0; p < pillowPixels.size(); ++p) {
            for (size_t ch = 0; ch < theirs.Channels(); ++ch) pillowPixels[p][ch] = theirs.bytes[p * theirs.Channels() + ch];
        }
        EXPECT_LE(LargestDifference(ours, pillowPixels, c.compared), 1);
        if (ours.Channels() == 4) {
            // Alpha exactly as the library decodes it, and some of it transparent.
            const ParsedDds parsed = ReadDds(paths[2 * i + 1]);
            const ddstest::Pixels library =
                ddstest::DecodeLevel(parsed.info.Format, {kWidth, kHeight, parsed.Level(0)});
            bool anyTransparent = false;
            for (size_t p = 0; p < library.size(); ++p) {
                EXPECT_EQ(ours.bytes[p * 4 + 3], library[p][3]);
                anyTransparent |= ours.bytes[p * 4 + 3] == 0;
            }
            EXPECT_TRUE(anyTransparent);
        }
    }
}
