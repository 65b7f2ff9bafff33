// texconv convert's command line: every usage error ends with status 2, one
// message line and the usage line, before any file is touched.
#include <gtest/gtest.h>

#include "mipbake_run.h"
#include "texconv/formatnames.h"
#include "texconv_run.h"

namespace {

struct UsageCase {
    std::vector<std::string> args;  // "@" stands for the temporary directory
    const char* message;            // part of the first line
};

std::vector<std::string> Expand(const std::vector<std::string>& args, const MipbakeTempDir& dir)
{
    std::vector<std::string> expanded;
    for (const std::string& arg : args) {
        expanded.push_back(arg.size() > 1 && arg[0] == '@' ? dir.File(arg.substr(1)) : arg);
    }
    return expanded;
}

}  // namespace

TEST(ConvertOptions, UsageErrorsGiveStatus2AndTheUsageLine)
{
    const std::vector<UsageCase> cases = {
        {{"convert", "-o", "@out.dds"}, "no input"},
        {{"convert", "@in.png"}, "no output"},
        {{"convert", "@in.png", "-o", "@out.dds", "-f", "bc9"}, "unknown format 'bc9'"},
        {{"convert", "@in.png", "-o", "@out.dds", "-r", "lanczos4"}, "unknown filter 'lanczos4'"},
        {{"convert", "@in.png", "-o", "@out.dds", "-m", "0"}, "--max-levels"},
        {{"convert", "@in.png", "-o", "@out.dds", "-m", "x"}, "--max-levels"},
        {{"convert", "@in.png", "-o", "@out.dds", "-m", "2", "--no-mips"}, "excludes"},
        {{"convert", "@in.png", "-o", "@out.dds", "--srgb", "--normal-map"}, "excludes"},
        {{"convert", "@in.png", "-o", "@out.dds", "-q", "-v"}, "excludes"},
        {{"convert", "@in.png", "-o", "@out.dds", "--srgb", "-f", "bc4"}, "bc4 has no sRGB form"},
        {{"convert", "@in.png", "-o", "@out.dds", "-l", "1"}, "-l applies only"},
        {{"convert", "@in.png", "@in2.png", "-o", "@out.dds"}, "several inputs need a folder"},
        {{"convert", "@in.png", "-o", "@out.xyz"}, "cannot tell what to write"},
        {{"convert", "@in.dds", "-o", "@out.png", "-f", "bc1"}, "apply only to DDS output"},
        {{"convert", "@in.png", "-o", "@out.dds", "-f", "bc7", "--quality", "max"}, "--quality"},
        {{"convert", "@in.dds", "-o", "@out.png", "--quality", "best"}, "apply only to DDS output"},
        {{"convert", "@in.dds", "@in2.dds", "-o", "@out.png"}, "exactly one DDS input"},
        {{"convert", "@in.png", "-o", "@out.dds", "--bogus"}, "--bogus"},
    };
    for (const UsageCase& usage : cases) {
        MipbakeTempDir dir;
        const ProgramRun run = RunTexconv(Expand(usage.args, dir));
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        EXPECT_EQ(run.status, 2) << usage.message << "\n" << run.err;
        EXPECT_EQ(firstLine.rfind("texconv convert: ", 0), 0u) << run.err;
        EXPECT_NE(firstLine.find(usage.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("\nUsage: texconv convert [options] <input>... -o <file or folder>\n"),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(dir.Entries().empty()) << usage.message;
    }
}

TEST(ConvertOptions, ListFormatsPrintsEveryFormatWithItsSummary)
{
    const ProgramRun run = RunTexconv({"convert", "--list-formats"});
    EXPECT_EQ(run.status, 0);
    size_t lines = 0;
    for (int32_t format = 0; GetTextureFormatName(format) != nullptr; ++format, ++lines) {
        const std::string line = std::string(GetTextureFormatName(format));
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
        EXPECT_NE(run.out.find(GetTextureFormatSummary(format)), std::string::npos) << line;
    }
    EXPECT_EQ(lines, 17u);
    EXPECT_EQ(static_cast<size_t>(std::count(run.out.begin(), run.out.end(), '\n')), lines);
}
