#include "CommandSet.h"

#include <cstdio>
#include <iostream>
#include <map>

// CLI11's help with each parser's usage line as its command declared it.
class UsageFormatter : public CLI::Formatter {
public:
    void SetUsage(const CLI::App* parser, std::string usage) { usages[parser] = std::move(usage); }

    std::string UsageLine(const CLI::App* parser) const
    {
        const auto found = usages.find(parser);
        return found != usages.end() ? "Usage: " + found->second : "Usage: texconv <command> [options]";
    }

    std::string make_usage(const CLI::App* parser, std::string) const override
    {
        return UsageLine(parser) + "\n";
    }

private:
    std::map<const CLI::App*, std::string> usages;
};

CommandSet::CommandSet(const std::string& version)
    : formatter(std::make_shared<UsageFormatter>()),
      app("Converts images into block-compressed DDS textures and back.", "texconv")
{
    app.formatter(formatter);
    app.set_version_flag("--version", "texconv " + version);
    app.require_subcommand(0, 1);
    app.fallthrough(false);
}

CLI::App& CommandSet::Add(const std::string& name, const std::string& summary, const std::string& usage,
                          Runner run)
{
    CLI::App* command = app.add_subcommand(name, summary);
    command->formatter(formatter);
    formatter->SetUsage(command, usage);
    command->callback([this, command, run = std::move(run)] {
        chosen = run;
        chosenParser = command;
    });
    return *command;
}

int CommandSet::Run(int argc, char** argv)
{
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        // The subcommand the words reached names the right usage.
        const CLI::App* parser = &app;
        for (const CLI::App* sub : app.get_subcommands()) parser = sub;
        return ReportUsageError(*parser, error.what());
    }
    if (!chosen) {
        // No subcommand: the overview on standard error, as a usage error.
        std::cerr << app.help();
        return kExitUsage;
    }
    try {
        return chosen();
    } catch (const UsageError& error) {
        return ReportUsageError(*chosenParser, error.what());
    }
}

int CommandSet::ReportUsageError(const CLI::App& parser, const char* message) const
{
    const std::string name = &parser == &app ? std::string("texconv") : "texconv " + parser.get_name();
    std::cerr << name << ": " << message << "\n"
              << formatter->UsageLine(&parser) << "\n"
              << "Run '" << name << " --help' for more information.\n";
    return kExitUsage;
}
