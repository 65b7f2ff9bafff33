// Images are read and written as their files define them: a PNG's samples
// as stored, whatever its gAMA chunk says (texture data is data), and PFM
// rows bottom to top, checked against the PFM definition written and parsed
// here and against OpenImageIO's reader.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>

#include "mipbake_run.h"
#include "texconv_run.h"

namespace {

void Convert(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"convert"};
    all.insert(all.end(), args.begin(), args.end());
    const ProgramRun run = RunTexconv(all);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
}

void RunTool(const std::vector<std::string>& argv)
{
    const ProgramRun run = RunProgram(argv[0], argv, CurrentEnvironment());
    ASSERT_EQ(run.status, 0) << argv[0] << ":\n" << run.out << run.err;
}

// PNG's CRC-32 (ISO 3309), bit by bit.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// The PNG with a gAMA chunk (gamma * 100000) right after its IHDR chunk,
// which follows the 8-byte signature and takes 25 bytes.
void AddGamaChunk(const std::string& path, uint32_t gamma)
{
    std::vector<uint8_t> png = ddstest::ReadFileBytes(path);
    ASSERT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
    std::vector<uint8_t> chunk;
    PutBigEndian(chunk, 4);
    chunk.insert(chunk.end(), {'g', 'A', 'M', 'A'});
    PutBigEndian(chunk, gamma);
    PutBigEndian(chunk, Crc32(chunk.data() + 4, 8));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    ddstest::WriteFileBytes(path, png);
}

// A PFM file by its definition: "PF" (RGB) or "Pf" (grey), the sides, a
// scale whose sign gives the byte order (negative: little-endian), then
// 32-bit floats in rows from the bottom row to the top one.
struct Pfm {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    std::vector<float> topRowFirst;  // channels values per pixel
};

Pfm ParsePfm(const std::vector<uint8_t>& bytes)
{
    Pfm pfm;
    std::string magic;
    double scale = 0;
    size_t at = 0;
    // Three whitespace-separated header fields after the magic; one
    // whitespace character ends the header.
    std::string header;
    int fields = 0;
    bool inField = false;
    for (; at < bytes.size() && fields < 4; ++at) {
        const bool space = std::isspace(bytes[at]) != 0;
        if (space && inField) ++fields;
        inField = !space;
        header.push_back(static_cast<char>(bytes[at]));
    }
    std::istringstream fieldsIn(header);
    fieldsIn >> magic >> pfm.width >> pfm.height >> scale;
    pfm.channels = magic == "PF" ? 3 : magic == "Pf" ? 1 : 0;
    EXPECT_NE(pfm.channels, 0u) << magic;
    const size_t values = size_t{pfm.width} * pfm.height * pfm.channels;
    EXPECT_EQ(bytes.size() - at, values * 4);
    if (pfm.channels == 0 || bytes.size() - at != values * 4) return pfm;
    pfm.topRowFirst.resize(values);
    const size_t rowValues = size_t{pfm.width} * pfm.channels;
    for (size_t i = 0; i < values; ++i) {
        uint8_t word[4];
        std::memcpy(word, bytes.data() + at + 4 * i, 4);
        if (scale > 0) std::swap(word[0], word[3]), std::swap(word[1], word[2]);
        float value;
        std::memcpy(&value, word, 4);
        const size_t storedRow = i / rowValues;
        pfm.topRowFirst[(pfm.height - 1 - storedRow) * rowValues + i % rowValues] = value;
    }
    return pfm;
}

std::vector<uint8_t> PfmBytes(const Pfm& pfm, bool littleEndian)
{
    const std::string header = std::string(pfm.channels == 3 ? "PF" : "Pf") + "\n" + std::to_string(pfm.width) +
                               " " + std::to_string(pfm.height) + "\n" + (littleEndian ? "-1.0" : "1.0") + "\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    const size_t rowValues = size_t{pfm.width} * pfm.channels;
    for (uint32_t storedRow = 0; storedRow < pfm.height; ++storedRow) {
        for (size_t v = 0; v < rowValues; ++v) {
            const float value = pfm.topRowFirst[(pfm.height - 1 - storedRow) * rowValues + v];
            uint8_t word[4];
            std::memcpy(word, &value, 4);
            if (!littleEndian) std::swap(word[0], word[3]), std::swap(word[1], word[2]);
            bytes.insert(bytes.end(), word, word + 4);
        }
    }
    return bytes;
}

// Level 0 of an rgba32f DDS, top row first.
std::vector<float> FloatLevel0(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadDds(path).Level(0);
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), bytes.size());
    return values;
}

// 3x2, every value distinct and a multiple of 1/255 (exact in 8 bits).
ddstest::Pixels SixPixels()
{
    return {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255},
            {100, 110, 120, 255}, {130, 140, 150, 255}, {160, 170, 180, 255}};
}

}  // namespace

TEST(StoredValues, PngGammaChunkLeavesTheSamples)
{
    MipbakeTempDir dir;
    // gamma 1.0, 0.22 and the common 1/2.2: a reader applying the chunk moves
    // 64 (to 136 and 15 for the first two).
    for (uint32_t gamma : {100000u, 22000u, 45455u}) {
        SCOPED_TRACE(gamma);
        ddstest::SavePng(dir.File("in.png"), 4, 4, ddstest::Pixels(16, {64, 128, 200, 255}));
        AddGamaChunk(dir.File("in.png"), gamma);
        Convert({dir.File("in.png"), "-f", "rgba8", "--no-mips", "-o", dir.File("out.dds")});
        const ParsedDds dds = ReadDds(dir.File("out.dds"));
        const ddstest::Level level{4, 4, dds.Level(0)};
        for (const auto& pixel : ddstest::DecodeLevel(FormatRGBA8, level)) {
            EXPECT_EQ(pixel[0], 64);
            EXPECT_EQ(pixel[1], 128);
            EXPECT_EQ(pixel[2], 200);
        }
        // info reads it the same way: the file against its own stored values.
        const ProgramRun info =
            RunTexconv({"info", dir.File("out.dds"), "--compare", dir.File("in.png"), "--json"});
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("\"largestError\":{\"channel\":null,\"level\":0,\"value\":0,"), std::string::npos)
            << info.out;
    }
}

TEST(StoredValues, PfmRowsRunBottomToTop)
{
    MipbakeTempDir dir;
    const ddstest::Pixels pixels = SixPixels();
    Pfm source;
    source.width = 3;
    source.height = 2;
    source.channels = 3;
    for (const auto& p : pixels) {
        for (int c = 0; c < 3; ++c) source.topRowFirst.push_back(p[c] / 255.0f);
    }
    auto expectTopRowFirst = [&](const std::vector<float>& rgba) {
        ASSERT_EQ(rgba.size(), 24u);
        for (size_t i = 0; i < 6; ++i) {
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgba[4 * i + c], pixels[i][c] / 255.0f, 1e-6f) << i << c;
        }
    };
    // Reading: PFM files made by the definition, in both byte orders (OpenImageIO
    // 2.4 reads PFM but does not write it).
    for (bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "little-endian" : "big-endian");
        ddstest::WriteFileBytes(dir.File("in.pfm"), PfmBytes(source, littleEndian));
        Convert({dir.File("in.pfm"), "-f", "rgba32f", "--no-mips", "-o", dir.File("out.dds")});
        expectTopRowFirst(FloatLevel0(dir.File("out.dds")));
    }
    ddstest::SavePng(dir.File("in.png"), 3, 2, pixels);

    // Writing: the decoded texture as PFM, parsed by the definition and read by OpenImageIO.
    Convert({dir.File("in.png"), "-f", "rgba32f", "--no-mips", "-o", dir.File("png.dds")});
    Convert({dir.File("png.dds"), "-o", dir.File("ours.pfm")});
    const Pfm ours = ParsePfm(ddstest::ReadFileBytes(dir.File("ours.pfm")));
    EXPECT_EQ(ours.width, 3u);
    EXPECT_EQ(ours.height, 2u);
    ASSERT_EQ(ours.channels, 3u);
    for (size_t i = 0; i < source.topRowFirst.size(); ++i) EXPECT_NEAR(ours.topRowFirst[i], source.topRowFirst[i], 1e-6f);
    RunTool({"oiiotool", dir.File("ours.pfm"), "-d", "uint8", "-o", dir.File("ours.tga")});
    const ddstest::LoadedImage back = ddstest::LoadImageFile(dir.File("ours.tga"));
    ASSERT_EQ(back.pixels.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(back.pixels[i][c], pixels[i][c]) << i << c;
    }
}
