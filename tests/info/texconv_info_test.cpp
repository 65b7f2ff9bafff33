// `texconv info` as a program: reports and exit statuses for sound and
// damaged files, the JSON documents parsed back, quality figures checked
// against the test's own decoding, the level sheet's layout and pixels, and
// the reference rescaled as texconv convert recorded it.
#include <FreeImage.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"
#include "../support/texconv_run.h"
#include "LevelSheet.h"
#include "texconv/texconv.h"

namespace {

// An 8x8 image baked by mipbake into <dir>/t.mbu and <dir>/t.mbc (levels 8x8 to 1x1).
struct BakedPair {
    MipbakeTempDir dir;
    std::string png = dir.File("t.png"), mbu = dir.File("t.mbu"), mbc = dir.File("t.mbc");

    explicit BakedPair(const std::vector<std::string>& options = {})
    {
        SaveRgbPng(png, 8, 8, DetailedPattern);
        std::vector<std::string> args = options;
        args.insert(args.end(), {png, dir.File("t")});
        const ProgramRun run = RunMipbake(args);
        EXPECT_EQ(run.status, 0) << run.err;
    }
};

std::string LevelLines(uint32_t side, uint32_t levels, bool bc1)
{
    std::string lines;
    for (uint32_t i = 0; i < levels; ++i, side /= 2) {
        const uint32_t bytes = bc1 ? ((side + 3) / 4) * ((side + 3) / 4) * 8 : side * side * 3;
        lines += "  level " + std::to_string(i) + ":  " + std::to_string(side) + "x" + std::to_string(side) + ", " +
                 std::to_string(bytes) + " bytes\n";
    }
    return lines;
}

TEST(TexconvInfo, DescribesSoundFilesAndFlagsDamagedOnes)
{
    BakedPair pair;
    const ProgramRun run = RunTexconv({"info", pair.mbc, pair.mbu});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, pair.mbc + ": mipbake BC1 levels (.mbc)\n  format:   bc1\n  sides:    8x8, 4 levels\n"
                                  "  tags:     none\n" +
                           LevelLines(8, 4, true) + "  verdict:  ok\n" + pair.mbu +
                           ": mipbake uncompressed levels (.mbu)\n  format:   rgb8\n  sides:    8x8, 4 levels\n"
                           "  tags:     none\n" +
                           LevelLines(8, 4, false) + "  verdict:  ok\n");
    EXPECT_EQ(run.err, "");

    // A cut copy next to a sound file: both are reported, the status is 1.
    std::vector<uint8_t> bytes = ReadFileBytes(pair.mbc);
    const std::string cut = pair.dir.File("cut.mbc");
    WriteFileBytes(cut, std::string(bytes.begin(), bytes.end() - 4));
    const ProgramRun damaged = RunTexconv({"info", cut, pair.mbc});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.out.find("  verdict:  damaged: cut in level 3: 4 of 8 bytes present\n" + pair.mbc),
              std::string::npos)
        << damaged.out;
    EXPECT_EQ(damaged.err, "texconv info: " + cut + ": damaged: cut in level 3: 4 of 8 bytes present\n");

    // A sound .mbu whose .mbc partner is cut: measuring the pair fails and says why.
    const std::string cutMbu = pair.dir.File("cut.mbu");
    WriteFileBytes(cutMbu, [&] {
        const std::vector<uint8_t> mbu = ReadFileBytes(pair.mbu);
        return std::string(mbu.begin(), mbu.end());
    }());
    const ProgramRun partner = RunTexconv({"info", "--quality", cutMbu});
    EXPECT_EQ(partner.status, 1);
    EXPECT_NE(partner.out.find("    " + cut + " is damaged: cut in level 3: 4 of 8 bytes present\n"), std::string::npos)
        << partner.out;
    EXPECT_EQ(partner.err, "texconv info: " + cut + ": damaged: cut in level 3: 4 of 8 bytes present\n");

    // Not there, and not an image: named on standard error, status 1.
    const std::string junk = pair.dir.File("junk.bin");
    WriteFileBytes(junk, "no image at all");
    const ProgramRun missing = RunTexconv({"info", pair.dir.File("none.dds"), junk});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("texconv info: " + pair.dir.File("none.dds") + ": No such file or directory\n"),
              std::string::npos)
        << missing.err;
    EXPECT_NE(missing.err.find("texconv info: " + junk + ": "), std::string::npos) << missing.err;

    // A DDS file with bytes after its levels.
    const std::string dds = pair.dir.File("t.dds");
    ASSERT_EQ(RunTexconv({"convert", "-q", pair.png, "-o", dds}).status, 0);
    bytes = ReadFileBytes(dds);
    WriteFileBytes(dds, std::string(bytes.begin(), bytes.end()) + "xyz");
    const ProgramRun trailing = RunTexconv({"info", dds});
    EXPECT_EQ(trailing.status, 1);
    EXPECT_NE(trailing.out.find("  verdict:  damaged: 3 bytes after the last level\n"), std::string::npos)
        << trailing.out;
    EXPECT_EQ(trailing.err, "texconv info: " + dds + ": damaged: 3 bytes after the last level\n");

    // A kind the DDS module does not read.
    bytes = ReadFileBytes(dds);
    for (int i = 0; i < 4; ++i) bytes[84 + i] = "ZZZZ"[i];  // the FourCC
    WriteFileBytes(dds, std::string(bytes.begin(), bytes.end()));
    const ProgramRun unsupported = RunTexconv({"info", dds});
    EXPECT_EQ(unsupported.status, 1);
    EXPECT_EQ(unsupported.err.rfind("texconv info: " + dds + ": unsupported: ", 0), 0u) << unsupported.err;
}

TEST(TexconvInfo, CommandLineMistakesAreUsageErrors)
{
    BakedPair pair;
    EXPECT_EQ(RunTexconv({"info"}).status, 2);
    EXPECT_EQ(RunTexconv({"info", "--sheet", pair.dir.File("s.png"), pair.mbc, pair.mbu}).status, 2);
    EXPECT_EQ(RunTexconv({"info", "--quality", "--compare", pair.mbu, pair.mbc}).status, 2);
    EXPECT_EQ(RunTexconv({"info", "--sheet-from", "1", pair.mbc}).status, 2);
    // No default reference for an image: a failure of that file.
    const ProgramRun noReference = RunTexconv({"info", "--quality", pair.png});
    EXPECT_EQ(noReference.status, 1);
    EXPECT_NE(noReference.err.find("no default reference"), std::string::npos) << noReference.err;
}

// The test's own reading of the pair: level i of the .mbu and of the .mbc
// (decoded by ConvertTexture), as RGB rows from the top.
struct TopDownRgb {
    uint32_t side;
    std::vector<uint8_t> rgb;
    const uint8_t* At(uint32_t x, uint32_t y) const { return rgb.data() + (y * side + x) * 3; }
};

TopDownRgb MbuLevel(const MbakFile& file, uint32_t level)
{
    TopDownRgb out{file.width >> level, {}};
    const std::vector<uint8_t>& rows = file.levels[level];
    for (uint32_t y = 0; y < out.side; ++y) {
        const uint8_t* row = rows.data() + (out.side - 1 - y) * out.side * 3;  // bottom row first
        out.rgb.insert(out.rgb.end(), row, row + out.side * 3);
    }
    return out;
}

TopDownRgb MbcLevel(const MbakFile& file, uint32_t level)
{
    const uint32_t side = file.width >> level;
    std::vector<uint8_t> blocks = file.levels[level], bgra(side * side * 4);
    const TextureDesc source = {sizeof(TextureDesc), side, side, 0, FormatBC1, static_cast<uint32_t>(blocks.size()),
                                blocks.data()};
    const TextureDesc target = {sizeof(TextureDesc), side, side, 0, FormatRGBA8, static_cast<uint32_t>(bgra.size()),
                                bgra.data()};
    EXPECT_EQ(ConvertTexture(&source, &target, nullptr, nullptr, 0, 0), ConvertOk);
    // The blocks hold the picture upside down.
    TopDownRgb out{side, {}};
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const uint8_t* p = bgra.data() + ((side - 1 - y) * side + x) * 4;
            out.rgb.insert(out.rgb.end(), {p[2], p[1], p[0]});
        }
    }
    return out;
}

nlohmann::json ParseLine(const std::string& line)
{
    EXPECT_FALSE(line.empty());
    return nlohmann::json::parse(line);
}

// The sheet never replaces a file it is drawn from: the file described, the
// reference, or the other file of a mipbake pair, under any name.
TEST(TexconvInfo, SheetOntoAFileItIsDrawnFromIsRefused)
{
    BakedPair pair;
    const std::string link = pair.dir.File("link.mbu");
    ASSERT_EQ(symlink(pair.mbu.c_str(), link.c_str()), 0);
    const std::vector<std::vector<std::string>> runs = {
        {"--sheet", pair.mbc, pair.mbc},
        {"--sheet", pair.mbu, pair.mbc},
        {"--sheet", link, pair.mbc},
        {"--sheet", pair.png, "--compare", pair.png, pair.mbc},
        {"--sheet", pair.mbu, "--quality", pair.mbc},
    };
    const std::vector<uint8_t> mbu = ReadFileBytes(pair.mbu), mbc = ReadFileBytes(pair.mbc), png = ReadFileBytes(pair.png);
    for (const std::vector<std::string>& run : runs) {
        std::vector<std::string> args = {"info"};
        args.insert(args.end(), run.begin(), run.end());
        const ProgramRun refused = RunTexconv(args);
        EXPECT_EQ(refused.status, 2) << run[1];
        EXPECT_NE(refused.err.find("--sheet " + run[1] + " is a file it is drawn from"), std::string::npos)
            << refused.err;
        EXPECT_EQ(ReadFileBytes(pair.mbu), mbu) << run[1];
        EXPECT_EQ(ReadFileBytes(pair.mbc), mbc) << run[1];
        EXPECT_EQ(ReadFileBytes(pair.png), png) << run[1];
    }
    EXPECT_EQ(RunTexconv({"info", "--sheet", pair.dir.File("sheet.png"), pair.mbc}).status, 0);
}

TEST(TexconvInfo, JsonQualityMatchesTheTestsOwnFigures)
{
    BakedPair pair;
    const ProgramRun run = RunTexconv({"info", "--json", "--quality", pair.mbc});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out.back(), '\n');
    const nlohmann::json doc = ParseLine(run.out.substr(0, run.out.size() - 1));
    EXPECT_EQ(doc["file"], pair.mbc);
    EXPECT_EQ(doc["container"], "mbc");
    EXPECT_EQ(doc["format"], "bc1");
    EXPECT_EQ(doc["width"], 8);
    EXPECT_EQ(doc["levelCount"], 4);
    EXPECT_EQ(doc["levels"].size(), 4u);
    EXPECT_EQ(doc["levels"][1]["bytes"], 8);
    EXPECT_EQ(doc["verdict"], "ok");
    EXPECT_TRUE(doc["problem"].is_null());
    EXPECT_EQ(doc["tags"]["srgb"], false);

    const nlohmann::json& quality = doc["quality"];
    EXPECT_EQ(quality["decoded"], pair.mbc);
    EXPECT_EQ(quality["reference"], pair.mbu);
    ASSERT_EQ(quality["levels"].size(), 4u);
    const MbakFile mbu = ParseMbakFile(ReadFileBytes(pair.mbu)), mbc = ParseMbakFile(ReadFileBytes(pair.mbc));
    for (uint32_t level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        const TopDownRgb want = MbuLevel(mbu, level), got = MbcLevel(mbc, level);
        double squared[3] = {0, 0, 0};
        int largest = 0, largestX = 0, largestY = 0;
        for (uint32_t y = 0; y < want.side; ++y) {
            for (uint32_t x = 0; x < want.side; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int error = std::abs(want.At(x, y)[c] - got.At(x, y)[c]);
                    squared[c] += error * error;
                    if (error > largest) largest = error, largestX = static_cast<int>(x), largestY = static_cast<int>(y);
                }
            }
        }
        const double pixels = double(want.side) * want.side;
        const auto psnr = [](double sum, double count) { return 10 * std::log10(255.0 * 255.0 * count / sum); };
        const nlohmann::json& figures = quality["levels"][level];
        EXPECT_EQ(figures["channels"], "RGB");
        EXPECT_FALSE(figures["psnr"].contains("a"));
        const char* names[] = {"r", "g", "b"};
        for (int c = 0; c < 3; ++c) {
            if (squared[c] == 0) {
                EXPECT_TRUE(figures["psnr"][names[c]].is_null()) << names[c];
            } else {
                EXPECT_NEAR(figures["psnr"][names[c]].get<double>(), psnr(squared[c], pixels), 1e-9) << names[c];
            }
        }
        EXPECT_NEAR(figures["psnr"]["rgb"].get<double>(), psnr(squared[0] + squared[1] + squared[2], pixels * 3), 1e-9);
        EXPECT_EQ(figures["largestError"]["value"], largest);
        EXPECT_EQ(figures["largestError"]["level"], level);
        EXPECT_EQ(figures["largestError"]["x"], largestX);
        EXPECT_EQ(figures["largestError"]["y"], largestY);
    }

    // Given the .mbu, the same pair is measured.
    const ProgramRun fromMbu = RunTexconv({"info", "--json", "--quality", pair.mbu});
    ASSERT_EQ(fromMbu.status, 0) << fromMbu.err;
    EXPECT_EQ(ParseLine(fromMbu.out)["quality"], quality);
}

TEST(TexconvInfo, SheetShowsEveryLevelWhereTheLayoutPutsIt)
{
    BakedPair pair;
    const std::string sheetPath = pair.dir.File("sheet.png");
    const ProgramRun run = RunTexconv({"info", "--sheet", sheetPath, pair.mbc});
    ASSERT_EQ(run.status, 0) << run.err;

    FIBITMAP* sheet = FreeImage_Load(FIF_PNG, sheetPath.c_str());
    ASSERT_NE(sheet, nullptr);
    // Four levels, each panel 64x64 (8x8 at 8, 4x4 at 16, ...), under a
    // 14-pixel header; each row takes its panel, a 4-pixel gap, a 14-pixel
    // caption and a 12-pixel gap; the columns are as wide as "REFERENCE" and
    // 16 pixels apart.
    const uint32_t height = FreeImage_GetHeight(sheet);
    EXPECT_EQ(height, 8u + 14 + 4 + 4 * (64 + 4 + 14 + 12) - 12 + 8);
    EXPECT_GE(FreeImage_GetWidth(sheet), 3u * 106 + 2 * 16 + 2 * 8);
    const uint32_t columns[] = {8, 8 + 106 + 16, 8 + 2 * (106 + 16)};

    const MbakFile mbu = ParseMbakFile(ReadFileBytes(pair.mbu)), mbc = ParseMbakFile(ReadFileBytes(pair.mbc));
    for (uint32_t level = 0; level < 4; ++level) {
        const uint32_t top = 26 + level * (64 + 4 + 14 + 12), scale = 8u << level;
        const TopDownRgb want = MbuLevel(mbu, level), got = MbcLevel(mbc, level);
        for (uint32_t y = 0; y < 64; ++y) {
            for (uint32_t x = 0; x < 64; ++x) {
                const uint8_t* w = want.At(x / scale, y / scale);
                const uint8_t* g = got.At(x / scale, y / scale);
                int error = 0;
                for (int c = 0; c < 3; ++c) error = std::max(error, std::abs(w[c] - g[c]));
                uint8_t heat[3];
                HeatColour(error, heat);
                const uint8_t* panels[] = {w, g, heat};
                for (int panel = 0; panel < 3; ++panel) {
                    RGBQUAD pixel;
                    ASSERT_TRUE(FreeImage_GetPixelColor(sheet, columns[panel] + x, height - 1 - (top + y), &pixel));
                    ASSERT_EQ(pixel.rgbRed, panels[panel][0]) << level << " " << panel << " " << x << "," << y;
                    ASSERT_EQ(pixel.rgbGreen, panels[panel][1]) << level << " " << panel << " " << x << "," << y;
                    ASSERT_EQ(pixel.rgbBlue, panels[panel][2]) << level << " " << panel << " " << x << "," << y;
                }
            }
        }
    }
    FreeImage_Unload(sheet);
}

// The quality part of `info --json` output.
nlohmann::json QualityLevels(const std::vector<std::string>& args)
{
    const ProgramRun run = RunTexconv(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return ParseLine(run.out)["quality"]["levels"];
}

TEST(TexconvInfo, ImageReferenceIsRescaledAsTheDdsRecords)
{
    // mipbake and texconv convert make the same levels from the same image
    // with the same filter, so the DDS measured against the image must give
    // the figures of the .mbc measured against its .mbu.
    for (const char* filter : {"bspline", "box"}) {
        SCOPED_TRACE(filter);
        BakedPair pair({"-r", filter});
        const std::string dds = pair.dir.File("t.dds");
        ASSERT_EQ(RunTexconv({"convert", "-q", "-r", filter, pair.png, "-o", dds}).status, 0);
        const nlohmann::json fromImage = QualityLevels({"info", "--json", "--compare", pair.png, dds});
        EXPECT_EQ(fromImage, QualityLevels({"info", "--json", "--quality", pair.mbc}));

        const ProgramRun text = RunTexconv({"info", "--compare", pair.png, dds});
        EXPECT_NE(text.out.find("  note:     levels made by texconv: filter " + std::string(filter) + "\n"),
                  std::string::npos)
            << text.out;
        EXPECT_NE(text.out.find("(rescaled as recorded: filter " + std::string(filter) + ")"), std::string::npos)
            << text.out;
    }
}

TEST(TexconvInfo, ReadsDdsFilesOfNvcompress)
{
    MipbakeTempDir dir;
    const std::string png = dir.File("n.png"), dds = dir.File("n.dds");
    SaveRgbPng(png, 16, 8, [](uint32_t x, uint32_t y) {
        const auto ramp = static_cast<uint8_t>(x * 8 + y * 4);  // colours on one line, as BC1 wants
        return Rgb8{ramp, ramp, 128};
    });
    const ProgramRun made = RunProgram("nvcompress", {"nvcompress", "-bc1", "-nocuda", png, dds}, CurrentEnvironment());
    ASSERT_EQ(made.status, 0) << made.out << made.err;

    const ProgramRun run = RunTexconv({"info", "--json", "--compare", png, "--filter", "box", dds});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = ParseLine(run.out);
    EXPECT_EQ(doc["format"], "bc1");
    EXPECT_EQ(doc["verdict"], "ok");
    EXPECT_EQ(doc["levelCount"], 5);  // 16x8 down to 1x1
    EXPECT_EQ(doc["levels"][4]["width"], 1);
    EXPECT_EQ(doc["quality"]["referenceNote"], "rescaled with box");
    EXPECT_EQ(doc["quality"]["levels"].size(), 5u);
    // Level 0 is nvcompress's BC1 of a smooth gradient.
    EXPECT_GT(doc["quality"]["levels"][0]["psnr"]["rgb"].get<double>(), 35.0);
}

}  // namespace
