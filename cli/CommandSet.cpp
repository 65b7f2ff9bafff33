#include "CommandSet.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <numeric>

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

namespace {

// Levenshtein distance: the fewest letters to insert, delete or replace.
size_t EditDistance(const std::string& from, const std::string& to)
{
    std::vector<size_t> row(to.size() + 1);
    std::iota(row.begin(), row.end(), size_t{0});
    for (size_t i = 1; i <= from.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= to.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[to.size()];
}

// Typing slips worth a suggestion: two letters or fewer.
constexpr size_t kSuggestedDistance = 2;

}  // namespace

CommandSet::CommandSet(const std::string& version)
    : formatter(std::make_shared<UsageFormatter>()),
      app("Converts images into block-compressed DDS and KTX2 textures and back.", "texconv")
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
    names.push_back(name);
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
    // The first word names the subcommand unless it is an option.
    if (argc > 1 && argv[1][0] != '-' && std::find(names.begin(), names.end(), argv[1]) == names.end()) {
        return ReportUsageError(app, UnknownCommandMessage(argv[1]).c_str());
    }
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

std::string CommandSet::UnknownCommandMessage(const std::string& word) const
{
    std::string nearest;
    size_t nearestDistance = kSuggestedDistance + 1;
    std::string list;
    for (const std::string& name : names) {
        const size_t distance = EditDistance(word, name);
        if (distance < nearestDistance) {
            nearest = name;
            nearestDistance = distance;
        }
        list += (list.empty() ? "" : ", ") + name;
    }
    std::string message = "unknown command '" + word + "'";
    if (!nearest.empty()) message += ": did you mean '" + nearest + "'?";
    return message + " (commands: " + list + ")";
}
