/*
 * Runs a program to its end and collects its output and exit status. RunProgram prepares the
 * argument and environment pointers, forks, redirects the three standard streams in the child and
 * replaces it with the program. The parent closes its copies of the writing ends, drains both
 * streams with ReadBoth and only then waits for the child.
 */
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace {

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Serves both streams at once: reading one to its end first could leave the program blocked on a
// full pipe for the other. Closes both descriptors when they end.
void ReadBoth(int outFd, int errFd, std::string& out, std::string& err)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char chunk[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors, so a finished stream is marked with -1. A hang-up
            // also sets revents, and the read then reports the end.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, chunk, sizeof(chunk));
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {  // a terminal gives EIO once the program is gone
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

std::vector<std::string> CurrentEnvironment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    return environment;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment, const ProgramRunOptions& options)
{
    // exec takes pointers to non-const characters, so the const arguments are copied.
    std::vector<std::string> argv = args;
    std::vector<std::string> env = environment;
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> environmentPointers = Pointers(env);

    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (options.errorOnTerminal) {
        // The terminal's master side reads what the program writes to the slave side.
        if (openpty(&errPipe[0], &errPipe[1], nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        // openpty has no close-on-exec option, so the flag is set afterwards. The copy on standard
        // error does not carry it.
        fcntl(errPipe[0], F_SETFD, FD_CLOEXEC);
        fcntl(errPipe[1], F_SETFD, FD_CLOEXEC);
    } else if (pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        if (options.fileSizeLimit >= 0) {
            // Writes past the limit then fail with EFBIG instead of killing the program.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {static_cast<rlim_t>(options.fileSizeLimit),
                                  static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // A name without a slash is looked up in this process's PATH, not in the one passed in
        // environment.
        execvpe(program.c_str(), argvPointers.data(), environmentPointers.data());
        // Reached only if exec fails. _exit skips the exit handlers and stream flushing inherited
        // from the test process.
        _exit(127);
    }
    // If the parent kept these open, ReadBoth would not see the streams end.
    close(outPipe[1]);
    close(errPipe[1]);

    ProgramRun run;
    // Must come before waitpid: a program with more output than a pipe holds would block and not
    // exit.
    ReadBoth(outPipe[0], errPipe[0], run.out, run.err);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A program killed by SIGSEGV (11) gives 139.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
