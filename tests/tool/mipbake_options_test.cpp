// Command line of mipbake: usage, options, filters, operand permutation.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/mipbake_run.h"

namespace {

// Runs mipbake with command lines that stop at the usage text, at a rejected filter or at an input
// that cannot be loaded, and compares exit status, stdout and stderr in full. The table tests turn
// a row into arguments, run the tool in a fresh directory and build the expected stdout from the
// version line plus the row's own text. The usage text is compared character for character, so its
// spelling, "lancsoz3" and "extention" included, is part of what the tests hold fixed.
const std::string kUsage =
    "mipbake: [options] <infile> <outfile>\n"
    "Options:\n"
    "-r <rescale type>      Use <rescale type> when generating mipmaps,\n"
    "                       where <rescale type> is one of:\n"
    "                       box, bilinear, bspline, bicubic, catmullrom,\n"
    "                       or lancsoz3. Defaults to bspline.\n"
    "\n"
    "<outfile> should not have a file extention, both .mbu and .mbc files\n"
    "will be created.\n";

std::string VersionLine() { return std::string("Built using Freeimage version: ") + FreeImage_GetVersion() + "\n"; }

std::string UsingLine(const std::string& name) { return "using " + name + " for resampling the mipmaps\n"; }

// One command line and its expected result. Usage text belongs in out even for a wrong command
// line; err holds just the parser's complaint.
struct UsageCase {
    // Becomes the test's name in the suite, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string out;  // after the version line
    std::string err;
};

// GoogleTest finds this by argument type and prints the label in failure messages instead of the
// struct's raw bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.label; }

class MipbakeUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(MipbakeUsage, PrintsUsageAndTouchesNoFile)
{
    const UsageCase& c = GetParam();
    MipbakeTempDir dir;
    std::vector<std::string> args;
    // The table is built before a temporary directory exists, so paths are filled in here. rfind
    // with position 0 matches at the start alone: "@/in.png" becomes dir.File("in.png"), while
    // "-x" passes through unchanged.
    for (const std::string& a : c.args) {
        // "@/" stands for the test's directory.
        args.push_back(a.rfind("@/", 0) == 0 ? dir.File(a.substr(2)) : a);
    }
    const MipbakeRun run = RunMipbake(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, VersionLine() + c.out);
    EXPECT_EQ(run.err, c.err);
    // The input was not created either, so an empty directory shows that neither output file was
    // started.
    EXPECT_TRUE(dir.Entries().empty());
}

// Options act in the order they are read, and help ends the run with status 0. So "-r box -h"
// prints the filter line before the usage, "-h -r nonsense" does not reach the bad filter, and
// "-hx" does not reach the unknown x. A wrong operand count gives status 1 with nothing on stderr.
INSTANTIATE_TEST_SUITE_P(
    Cases, MipbakeUsage,
    ::testing::Values(
        UsageCase{"NoOperands", {}, 1, kUsage, ""},
        UsageCase{"OneOperand", {"@/in.png"}, 1, kUsage, ""},
        UsageCase{"ThreeOperands", {"@/in.png", "@/out", "@/extra"}, 1, kUsage, ""},
        UsageCase{"OnlyAFilter", {"-r", "box"}, 1, UsingLine("box") + kUsage, ""},
        UsageCase{"HelpFirst", {"-h", "@/in.png", "@/out"}, 0, kUsage, ""},
        UsageCase{"HelpAfterOperands", {"@/in.png", "@/out", "-h"}, 0, kUsage, ""},
        UsageCase{"QuestionMark", {"-?", "@/in.png", "@/out"}, 0, kUsage, ""},
        UsageCase{"HelpEndsBeforeLaterOptions", {"-h", "-r", "nonsense"}, 0, kUsage, ""},
        UsageCase{"FilterThenHelp", {"-r", "box", "-h"}, 0, UsingLine("box") + kUsage, ""},
        UsageCase{"UnknownOption", {"-x", "@/in.png", "@/out"}, 1, kUsage, "mipbake: illegal option -- x\n"},
        UsageCase{"UnknownOptionAfterOperands", {"@/in.png", "@/out", "-Z"}, 1, kUsage,
                  "mipbake: illegal option -- Z\n"},
        UsageCase{"UnknownLetterInGroup", {"-hx"}, 0, kUsage, ""},
        UsageCase{"ColonIsNoOption", {"-:", "@/in.png", "@/out"}, 1, kUsage, "mipbake: illegal option -- :\n"},
        UsageCase{"FilterWithoutArgument", {"@/in.png", "@/out", "-r"}, 1, kUsage,
                  "mipbake: option requires an argument -- r\n"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.label); });

// One set of options placed before two valid operands. Filter lines printed before an error still
// count, so out and err can both be filled.
struct FilterCase {
    const char* label;
    std::vector<std::string> options;
    std::string out;  // after the version line, before the load failure
    std::string err;  // empty: the run goes on to load the (missing) input
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.label; }

class MipbakeFilterOption : public ::testing::TestWithParam<FilterCase> {};

// The input does not exist (and its name gives FreeImage no format to try),
// so an accepted command line ends at the load.
TEST_P(MipbakeFilterOption, AcceptsExactlyTheTableNames)
{
    const FilterCase& c = GetParam();
    MipbakeTempDir dir;
    std::vector<std::string> args = c.options;
    args.push_back(dir.File("missing"));
    args.push_back(dir.File("out"));
    const MipbakeRun run = RunMipbake(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, VersionLine() + c.out);
    // This message and the invalid-filter ones end without a newline, unlike the option parser's
    // messages in the usage table.
    const std::string loadFailure = "mipbake: unable to load image " + dir.File("missing");
    // An empty err marks accepted options. The "Default" row therefore expects the load failure,
    // while "CaseMatters" expects its own message and no attempt to load.
    EXPECT_EQ(run.err, c.err.empty() ? loadFailure : c.err);
    EXPECT_TRUE(dir.Entries().empty());
}

// Filters are checked as they are read and the first bad one ends the run: "box" then "nope"
// prints the box line before the error, but "nope" then "box" prints no filter line. An empty
// argument still counts as an argument, so it fails as a filter name, not as a missing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, MipbakeFilterOption,
    ::testing::Values(
        FilterCase{"Default", {}, "", ""},
        FilterCase{"Box", {"-r", "box"}, UsingLine("box"), ""},
        FilterCase{"Bilinear", {"-r", "bilinear"}, UsingLine("bilinear"), ""},
        FilterCase{"Bspline", {"-r", "bspline"}, UsingLine("bspline"), ""},
        FilterCase{"Bicubic", {"-r", "bicubic"}, UsingLine("bicubic"), ""},
        FilterCase{"Catmullrom", {"-r", "catmullrom"}, UsingLine("catmullrom"), ""},
        FilterCase{"Lancsoz3", {"-r", "lancsoz3"}, UsingLine("lancsoz3"), ""},
        FilterCase{"AttachedArgument", {"-rbicubic"}, UsingLine("bicubic"), ""},
        FilterCase{"TwoFilters", {"-r", "box", "-r", "bicubic"}, UsingLine("box") + UsingLine("bicubic"), ""},
        FilterCase{"CorrectlySpelledLanczos", {"-r", "lanczos3"}, "", "mipbake: invalid filter type: lanczos3"},
        FilterCase{"CaseMatters", {"-r", "Box"}, "", "mipbake: invalid filter type: Box"},
        FilterCase{"NoPrefixMatch", {"-r", "bi"}, "", "mipbake: invalid filter type: bi"},
        FilterCase{"EmptyName", {"-r", ""}, "", "mipbake: invalid filter type: "},
        FilterCase{"InvalidAfterValid", {"-r", "box", "-r", "nope"}, UsingLine("box"),
                   "mipbake: invalid filter type: nope"},
        FilterCase{"InvalidBeforeValid", {"-r", "nope", "-r", "box"}, "", "mipbake: invalid filter type: nope"}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.label); });

// The trailing "-r box" must be taken as an option; counted as operands, the four words would give
// the usage text instead of a load failure.
TEST(MipbakeOperandOrder, OptionsMayFollowTheOperands)
{
    MipbakeTempDir dir;
    const MipbakeRun run = RunMipbake({dir.File("missing"), dir.File("out"), "-r", "box"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, VersionLine() + UsingLine("box"));
    EXPECT_EQ(run.err, "mipbake: unable to load image " + dir.File("missing"));
}

TEST(MipbakeOperandOrder, PosixlyCorrectStopsAtTheFirstOperand)
{
    MipbakeTempDir dir;
    MipbakeRunOptions posix;
    posix.posixlyCorrect = true;
    const MipbakeRun after = RunMipbake({dir.File("missing"), dir.File("out"), "-r", "box"}, posix);
    // Parsing ends at the first path, so "-r" and "box" count as operands too. Four operands
    // instead of two give the usage text, with no filter line and no parser error.
    EXPECT_EQ(after.status, 1);
    EXPECT_EQ(after.out, VersionLine() + kUsage);
    EXPECT_EQ(after.err, "");

    // Options in front still work.
    const MipbakeRun before = RunMipbake({"-r", "box", dir.File("missing"), dir.File("out")}, posix);
    EXPECT_EQ(before.status, 1);
    EXPECT_EQ(before.out, VersionLine() + UsingLine("box"));
    EXPECT_EQ(before.err, "mipbake: unable to load image " + dir.File("missing"));
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(MipbakeOperandOrder, DoubleDashEndsTheOptions)
{
    // "--" is dropped and "-h" becomes the input name, leaving two operands. Had it been read as
    // help, the status would be 0 and the usage would be printed.
    MipbakeTempDir dir;
    const MipbakeRun run = RunMipbake({"--", "-h", dir.File("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, VersionLine());
    EXPECT_EQ(run.err, "mipbake: unable to load image -h");
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
