// The texconv program's subcommand level: overview, help, version, usage errors.
#include <gtest/gtest.h>

#include "texconv_run.h"

TEST(TexconvCommandSet, AloneListsTheSubcommandsAsAUsageError)
{
    const ProgramRun run = RunTexconv({});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Usage: texconv <command> [options]"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("convert"), std::string::npos) << run.err;
}

TEST(TexconvCommandSet, HelpAndVersionGoToStandardOutput)
{
    const ProgramRun help = RunTexconv({"-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Subcommands:"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("convert"), std::string::npos);

    const ProgramRun convertHelp = RunTexconv({"convert", "--help"});
    EXPECT_EQ(convertHelp.status, 0);
    EXPECT_NE(convertHelp.out.find("Usage: texconv convert [options] <input>... -o <file or folder>"),
              std::string::npos)
        << convertHelp.out;

    const ProgramRun version = RunTexconv({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("texconv ", 0), 0u) << version.out;
}

TEST(TexconvCommandSet, UnknownSubcommandOrOptionGivesStatus2WithTheUsageLine)
{
    for (const auto& args : std::vector<std::vector<std::string>>{{"frobnicate"}, {"--frobnicate"}}) {
        const ProgramRun run = RunTexconv(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find("Usage: texconv"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(TexconvCommandSet, AnUnknownSubcommandNamesTheSubcommandsAndTheNearest)
{
    const struct {
        const char* word;
        const char* suggestion;  // null: none is near enough
    } cases[] = {{"conver", "convert"}, {"convret", "convert"}, {"Convert", "convert"}, {"inf", "info"},
                 {"infos", "info"}, {"frobnicate", nullptr}, {"i", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const ProgramRun run = RunTexconv({c.word, "in.png", "-o", "out.dds"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        const std::string first = run.err.substr(0, run.err.find('\n'));
        const std::string expected = std::string("texconv: unknown command '") + c.word + "'" +
                                     (c.suggestion ? std::string(": did you mean '") + c.suggestion + "'?" : "") +
                                     " (commands: convert, info)";
        EXPECT_EQ(first, expected);
        EXPECT_NE(run.err.find("\nUsage: texconv <command> [options]\n"), std::string::npos) << run.err;
    }
}

// The summaries name both containers the program reads and writes.
TEST(TexconvCommandSet, HelpSummariesNameDdsAndKtx2)
{
    for (const auto& args : std::vector<std::vector<std::string>>{{"-h"}, {"convert", "--help"}, {"info", "--help"}}) {
        const ProgramRun help = RunTexconv(args);
        ASSERT_EQ(help.status, 0) << args[0];
        const std::string summary = help.out.substr(0, help.out.find('\n'));
        EXPECT_NE(summary.find("DDS"), std::string::npos) << summary;
        EXPECT_NE(summary.find("KTX2"), std::string::npos) << summary;
    }
}
