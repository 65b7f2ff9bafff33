// texconv convert --changed-only: an output that holds the same conversion
// of the same source content is skipped; a changed option, source, program
// version or a damaged output is rebuilt; outside readers and texconv info
// still read the outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "SourceRecord.h"
#include "tests/support/mipbake_run.h"
#include "tests/support/texconv_run.h"

namespace {

ddstest::Pixels Picture(uint8_t shade)
{
    ddstest::Pixels pixels;
    for (uint32_t i = 0; i < 16 * 8; ++i) {
        pixels.push_back({static_cast<uint8_t>(i * 2), shade, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i + 40)});
    }
    return pixels;
}

ProgramRun Convert(const std::vector<std::string>& extra)
{
    std::vector<std::string> args = {"convert", "--changed-only"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTexconv(args);
}

std::string Summary(int converted, int skipped, int failed)
{
    return std::to_string(converted) + " converted, " + std::to_string(skipped) + " skipped, " +
           std::to_string(failed) + " failed\n";
}

// Replaces text of the same length inside the record and seals it again, as
// another version of the program would have written it.
void RewriteRecord(const std::string& path, const std::string& from, const std::string& to)
{
    std::vector<uint8_t> bytes = ddstest::ReadFileBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    const size_t start = text.find("texconv-source 1 ");
    ASSERT_NE(start, std::string::npos);
    const size_t at = text.find(from, start);
    ASSERT_NE(at, std::string::npos);
    std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    const size_t end = text.find('\0', start);
    const std::string record(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                             end == std::string::npos ? bytes.end() : bytes.begin() + static_cast<std::ptrdiff_t>(end));
    const size_t digits = start + DataHashPosition(record);
    const std::string hash = FileDataHash(bytes.data(), bytes.size(), digits);
    std::copy(hash.begin(), hash.end(), bytes.begin() + static_cast<std::ptrdiff_t>(digits));
    ddstest::WriteFileBytes(path, bytes);
}

class ConvertChangedOnly : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ConvertChangedOnly, SkipsOnlyWhatHoldsTheSameConversion)
{
    MipbakeTempDir dir;
    const std::string in = dir.File("in.png");
    const std::string out = dir.File("out." + GetParam());
    ddstest::SavePng(in, 16, 8, Picture(10));

    ProgramRun run = Convert({in, "-o", out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Summary(1, 0, 0));
    const std::vector<uint8_t> first = ddstest::ReadFileBytes(out);
    run = Convert({in, "-o", out});
    EXPECT_EQ(run.out, Summary(0, 1, 0));
    EXPECT_EQ(ddstest::ReadFileBytes(out), first);

    struct Change {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> options;
    };
    const std::vector<Change> changes = {
        {"another format", [] {}, {"-f", "bc3"}},
        {"another filter", [] {}, {"-f", "bc3", "-r", "box"}},
        {"another source", [&] { ddstest::SavePng(in, 16, 8, Picture(200)); }, {"-f", "bc3", "-r", "box"}},
        {"another version", [&] { RewriteRecord(out, "texconv 1.", "texconv 0."); }, {"-f", "bc3", "-r", "box"}},
        {"a damaged output", [&] {
             std::vector<uint8_t> bytes = ddstest::ReadFileBytes(out);
             bytes[bytes.size() / 2] ^= 0x40;
             ddstest::WriteFileBytes(out, bytes);
         }, {"-f", "bc3", "-r", "box"}},
        {"a cut output", [&] {
             std::vector<uint8_t> bytes = ddstest::ReadFileBytes(out);
             bytes.resize(bytes.size() - 3);
             ddstest::WriteFileBytes(out, bytes);
         }, {"-f", "bc3", "-r", "box"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        std::vector<std::string> args = {in, "-o", out};
        args.insert(args.end(), change.options.begin(), change.options.end());
        run = Convert(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Summary(1, 0, 0));
        EXPECT_EQ(Convert(args).out, Summary(0, 1, 0));
    }

    // The same conversion without --changed-only: the same texture, no record.
    const std::string plain = dir.File("plain." + GetParam());
    ASSERT_EQ(RunTexconv({"convert", in, "-o", plain, "-f", "bc3", "-r", "box"}).status, 0);
    const std::vector<uint8_t> recorded = ddstest::ReadFileBytes(out);
    const std::vector<uint8_t> bare = ddstest::ReadFileBytes(plain);
    if (GetParam() == "dds") {
        ASSERT_GT(recorded.size(), bare.size());
        EXPECT_TRUE(std::equal(bare.begin(), bare.end(), recorded.begin()));
    }
    const ProgramRun info = RunTexconv({"info", out});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("texconv-source 1 source="), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("verdict:  ok"), std::string::npos) << info.out;
}

INSTANTIATE_TEST_SUITE_P(Containers, ConvertChangedOnly, testing::Values("dds", "ktx2"));

TEST(ConvertChangedOnlyBatch, TheSummaryCountsConvertedSkippedAndFailed)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("a.png"), 16, 8, Picture(1));
    ddstest::SavePng(dir.File("b.png"), 16, 8, Picture(2));
    const std::vector<std::string> inputs = {dir.File("a.png"), dir.File("b.png"), dir.File("missing.png"), "-o",
                                             dir.File("out/")};
    EXPECT_EQ(Convert(inputs).out, Summary(2, 0, 1));
    ddstest::SavePng(dir.File("b.png"), 16, 8, Picture(3));
    const ProgramRun run = Convert(inputs);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Summary(1, 1, 1));
    EXPECT_NE(run.err.find("missing.png: No such file or directory"), std::string::npos) << run.err;
    EXPECT_EQ(Convert({dir.File("a.png"), "-o", dir.File("out/"), "-q"}).out, "");
    EXPECT_EQ(Convert({dir.File("out/a.dds"), "-o", dir.File("a.tga")}).status, 2);
}

TEST(ConvertChangedOnlyReaders, PillowOpenImageIoAndNvddsinfoReadTheRecordedDds)
{
    MipbakeTempDir dir;
    ddstest::SavePng(dir.File("in.png"), 16, 8, Picture(5));
    ASSERT_EQ(Convert({dir.File("in.png"), "-o", dir.File("out.dds"), "-f", "bc3"}).status, 0);
    const std::string script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\nprint(im.size)\n";
    const ProgramRun pillow =
        RunProgram("/usr/bin/python3", {"python3", "-c", script, dir.File("out.dds")}, CurrentEnvironment());
    EXPECT_EQ(pillow.status, 0) << pillow.err;
    EXPECT_EQ(pillow.out, "(16, 8)\n");
    const ProgramRun oiio = RunProgram("/usr/bin/oiiotool", {"oiiotool", "--info", "-v", dir.File("out.dds")},
                                       CurrentEnvironment());
    EXPECT_EQ(oiio.status, 0) << oiio.err;
    EXPECT_NE(oiio.out.find("16 x    8"), std::string::npos) << oiio.out;
    const ProgramRun nv = RunProgram("/usr/bin/nvddsinfo", {"nvddsinfo", dir.File("out.dds")}, CurrentEnvironment());
    EXPECT_EQ(nv.status, 0) << nv.err;
    EXPECT_NE(nv.out.find("Mipmap count: 5"), std::string::npos) << nv.out;
}
