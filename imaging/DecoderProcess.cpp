#include "DecoderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Longer values of the CPU limit variable are no number the helper takes.
constexpr size_t kMaxCpuSecondsText = 8;

// A descriptor of ours above the standard three, so that the child's
// dup2 onto 0 and 1 can never overwrite one with the other. Keeps FD_CLOEXEC.
int AboveStandard(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

}  // namespace

DecoderProcess::~DecoderProcess()
{
    if (replyFd >= 0) close(replyFd);
    if (errorFd >= 0) close(errorFd);
    if (pid > 0) KillAndReap();
}

bool DecoderProcess::Start(const std::string& helper, const char* mode, int inputFd, const char* name,
                           std::chrono::milliseconds timeout, std::string& error)
{
    deadline = std::chrono::steady_clock::now() + timeout;
    int pipeFds[2], errorPipe[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    replyFd = AboveStandard(pipeFds[0]);
    const int writeFd = AboveStandard(pipeFds[1]);
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        close(writeFd);
        return false;
    }
    errorFd = AboveStandard(errorPipe[0]);
    const int errorWriteFd = AboveStandard(errorPipe[1]);
    const int input = AboveStandard(fcntl(inputFd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    // A larger pipe means fewer wake-ups while the pixels come through.
    if (replyFd >= 0) fcntl(replyFd, F_SETPIPE_SZ, 1 << 20);

    SpawnSetup setup;
    sigset_t defaults, emptyMask;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    sigemptyset(&emptyMask);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setsigmask(&setup.attributes, &emptyMask);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_adddup2(&setup.actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, writeFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, errorWriteFd, STDERR_FILENO);
    // Descriptors the program left inheritable are none of the helper's business.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);

    std::string modeArgument = mode;
    std::string nameArgument = name;
    std::string program = helper;
    char* argv[] = {program.data(), modeArgument.data(), nameArgument.data(), nullptr};
    // The environment holds at most the helper's CPU limit variable, passed on from ours.
    std::string cpuSeconds;
    const char* requested = std::getenv(DECODE_CPU_SECONDS_VARIABLE);
    if (requested != nullptr && std::strlen(requested) <= kMaxCpuSecondsText) {
        cpuSeconds = std::string(DECODE_CPU_SECONDS_VARIABLE "=") + requested;
    }
    char* envp[] = {cpuSeconds.empty() ? nullptr : cpuSeconds.data(), nullptr};
    int result = EBADF;
    if (replyFd >= 0 && writeFd >= 0 && errorFd >= 0 && errorWriteFd >= 0 && input >= 0) {
        result = posix_spawn(&pid, helper.c_str(), &setup.actions, &setup.attributes, argv, envp);
    }
    for (int fd : {writeFd, errorWriteFd, input}) {
        if (fd >= 0) close(fd);
    }
    if (result != 0) {
        pid = -1;
        error = std::strerror(result);
        return false;
    }
    return true;
}

int DecoderProcess::RemainingMilliseconds() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void DecoderProcess::ReadDiagnostics()
{
    char chunk[4096];
    const ssize_t count = read(errorFd, chunk, sizeof chunk);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) {
        close(errorFd);
        errorFd = -1;
        return;
    }
    const size_t room = kMaxDiagnostics - diagnostics.size();
    diagnostics.append(chunk, static_cast<size_t>(count) < room ? static_cast<size_t>(count) : room);
}

bool DecoderProcess::WaitForReply()
{
    for (;;) {
        const int wait = RemainingMilliseconds();
        if (wait == 0) return false;
        pollfd ready[2] = {{replyFd, POLLIN, 0}, {errorFd, POLLIN, 0}};
        const int polled = poll(ready, errorFd >= 0 ? 2 : 1, wait);
        if (polled < 0 && errno != EINTR) return false;
        if (polled <= 0) continue;
        if (errorFd >= 0 && ready[1].revents != 0) ReadDiagnostics();
        if (ready[0].revents != 0) return true;
    }
}

ssize_t DecoderProcess::ReadSome(void* data, size_t size)
{
    for (;;) {
        if (!WaitForReply()) return -1;
        const ssize_t count = read(replyFd, data, size);
        if (count >= 0) return count;
        if (errno != EINTR && errno != EAGAIN) return -1;
    }
}

bool DecoderProcess::Read(void* data, size_t size)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t count = ReadSome(bytes, size);
        if (count <= 0) return false;
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

bool DecoderProcess::AtEnd()
{
    char extra;
    return ReadSome(&extra, 1) == 0;
}

bool DecoderProcess::Finish()
{
    if (pid <= 0) return false;
    // The reply has been read; the helper only has to end, which closes its
    // standard error.
    while (errorFd >= 0 && RemainingMilliseconds() > 0) {
        pollfd ready = {errorFd, POLLIN, 0};
        if (poll(&ready, 1, RemainingMilliseconds()) > 0) ReadDiagnostics();
    }
    // Its own process id is waited for, so other children of the program are left alone.
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            pid = -1;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (done < 0 && errno != EINTR) {
            pid = -1;  // not ours to wait for any more (SIGCHLD ignored by the program)
            return false;
        }
        if (RemainingMilliseconds() == 0) {
            KillAndReap();
            return false;
        }
        const timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

void DecoderProcess::KillAndReap()
{
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}
