// The subcommands of the texconv program. Each subcommand registers itself
// with one call (Register...Command(commands)); the set parses the command
// line and runs the chosen one.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Exit statuses shared by every subcommand.
constexpr int kExitOk = 0;
constexpr int kExitSomeInputsFailed = 1;
constexpr int kExitUsage = 2;

// Thrown by a subcommand's runner, before it has done any work, for a
// command line that parsed but makes no sense (exit status kExitUsage).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommandSet {
public:
    using Runner = std::function<int()>;

    explicit CommandSet(const std::string& version);

    // Adds a subcommand; the caller declares its options on the returned
    // parser. usage is its usage line after "Usage: ". run is called after
    // a successful parse that selected it and gives the program's exit status.
    CLI::App& Add(const std::string& name, const std::string& summary, const std::string& usage, Runner run);

    // Parses argv and runs the chosen subcommand. Usage errors print one
    // line and the usage line to standard error and give kExitUsage.
    int Run(int argc, char** argv);

private:
    int ReportUsageError(const CLI::App& parser, const char* message) const;
    // "unknown command 'conver': did you mean 'convert'? (commands: convert, info)".
    std::string UnknownCommandMessage(const std::string& word) const;

    std::shared_ptr<class UsageFormatter> formatter;
    CLI::App app;
    std::vector<std::string> names;  // of the subcommands, in the order added
    Runner chosen;
    const CLI::App* chosenParser = nullptr;
};
