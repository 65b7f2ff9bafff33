/*
 * Starts the built tool with a controlled environment, either to completion through RunProgram or
 * in the background as a MipbakeProcess. ToolEnvironment prepares the environment for both. A
 * MipbakeProcess holds the child's pid and the reading end of its output pipe, and marks each with
 * -1 once it is given up, which tells the destructor what is left to clean up. MipbakeTempDir
 * gives tests a directory that is removed afterwards.
 */
#include "mipbake_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

// Compares up to and including the '=', so PATH=/x matches PATH=/y but not PATHS=/y. The setting a
// must contain a '='; without one the compared length is 0 and any entry matches.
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
    // This entry only strips the inherited variable: settings is used for matching, while the
    // entries added below come from options.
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

// The pointers stay valid only while the strings are neither changed nor destroyed. The closing
// null marks the end of the list for exec.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

MipbakeRun RunMipbake(const std::vector<std::string>& args, const MipbakeRunOptions& options)
{
    std::vector<std::string> argv = {"mipbake"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::vector<std::string> environment = ToolEnvironment(options);
    ProgramRunOptions runOptions;
    runOptions.fileSizeLimit = options.fileSizeLimit;
    return RunProgram(options.program, argv, environment, runOptions);
}

MipbakeProcess::MipbakeProcess(const std::vector<std::string>& args, long long fileSizeLimit)
{
    std::vector<std::string> argv = {"mipbake"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> environment = ToolEnvironment(MipbakeRunOptions{});
    // Built before the fork, so the child has no memory to allocate before exec.
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> environmentPointers = Pointers(environment);
    int outPipe[2];
    // Close-on-exec drops both pipe ends in the tool; the copy that dup2 makes on standard output
    // lacks the flag and stays open.
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        // Ignored signals stay ignored across exec, so the default is restored for CloseOutput to
        // be able to end the run.
        signal(SIGPIPE, SIG_DFL);
        if (fileSizeLimit >= 0) {
            signal(SIGXFSZ, SIG_DFL);
            const rlimit limit = {static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execve(MIPBAKE_PATH, argvPointers.data(), environmentPointers.data());
        _exit(127);
    }
    // With this copy open, reading would not reach the end of output when the tool exits.
    close(outPipe[1]);
    outFd = outPipe[0];
}

MipbakeProcess::~MipbakeProcess()
{
    if (outFd >= 0) close(outFd);
    // Wait sets pid to -1, so a run already reaped is not signalled again.
    if (pid > 0) {
        kill(pid, SIGKILL);
        Wait();
    }
}

// Searches all output gathered so far, so text split between two reads is found, and text seen in
// an earlier call is found without reading.
bool MipbakeProcess::WaitForOutput(const std::string& text)
{
    char chunk[4096];
    while (output.find(text) == std::string::npos) {
        const ssize_t n = read(outFd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        output.append(chunk, static_cast<size_t>(n));
    }
    return true;
}

void MipbakeProcess::CloseOutput()
{
    close(outFd);
    outFd = -1;
}

// Call it before Wait: afterwards pid is -1, which kill takes as every process it may signal.
void MipbakeProcess::Signal(int number) { kill(pid, number); }

int MipbakeProcess::Wait()
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    // A run ended by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

MipbakeTempDir::MipbakeTempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mipbake-test.XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

MipbakeTempDir::~MipbakeTempDir()
{
    std::error_code ignored;
    // Tests may take write permission away from directories inside.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ignored)) {
        // A directory gets its permissions back when it is visited, before the iterator steps into
        // it.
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
    // The iterator gives entries in no particular order.
    std::sort(names.begin(), names.end());
    return names;
}
