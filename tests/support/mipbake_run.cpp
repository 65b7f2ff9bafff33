#include "mipbake_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    const size_t length = a.find('=');
    return b.compare(0, length + 1, a, 0, length + 1) == 0;
}

// The inherited environment with the options' entries set and
// POSIXLY_CORRECT removed unless asked for.
std::vector<std::string> ToolEnvironment(const MipbakeRunOptions& options)
{
    std::vector<std::string> settings = options.environment;
    settings.emplace_back("POSIXLY_CORRECT=");
    std::vector<std::string> environment;
    for (std::string& entry : CurrentEnvironment()) {
        const bool replaced = std::any_of(settings.begin(), settings.end(),
                                          [&](const std::string& setting) { return SameName(setting, entry); });
        if (!replaced) environment.push_back(std::move(entry));
    }
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    if (options.posixlyCorrect) environment.emplace_back("POSIXLY_CORRECT=1");
    return environment;
}

}  // namespace

MipbakeRun RunMipbake(const std::vector<std::string>& args, const MipbakeRunOptions& options)
{
    std::vector<std::string> argv = {"mipbake"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::vector<std::string> environment = ToolEnvironment(options);
    ProgramRunOptions runOptions;
    runOptions.fileSizeLimit = options.fileSizeLimit;
    return RunProgram(MIPBAKE_PATH, argv, environment, runOptions);
}

MipbakeTempDir::MipbakeTempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mipbake-test.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

MipbakeTempDir::~MipbakeTempDir()
{
    std::error_code ignored;
    // Tests may take write permission away from directories inside.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ignored)) {
        if (entry.is_directory(ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(root, ignored);
}

std::vector<std::string> MipbakeTempDir::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
