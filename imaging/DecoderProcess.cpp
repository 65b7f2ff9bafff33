#include "DecoderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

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
    if (pid > 0) KillAndReap();
}

bool DecoderProcess::Start(const std::string& helper, const char* mode, int inputFd, const char* name,
                           std::chrono::milliseconds timeout, std::string& error)
{
    deadline = std::chrono::steady_clock::now() + timeout;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    replyFd = AboveStandard(pipeFds[0]);
    const int writeFd = AboveStandard(pipeFds[1]);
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
    posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::string modeArgument = mode;
    std::string nameArgument = name;
    std::string program = helper;
    char* argv[] = {program.data(), modeArgument.data(), nameArgument.data(), nullptr};
    char* envp[] = {nullptr};
    int result = EBADF;
    if (replyFd >= 0 && writeFd >= 0 && input >= 0) {
        result = posix_spawn(&pid, helper.c_str(), &setup.actions, &setup.attributes, argv, envp);
    }
    if (writeFd >= 0) close(writeFd);
    if (input >= 0) close(input);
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

ssize_t DecoderProcess::ReadSome(void* data, size_t size)
{
    for (;;) {
        const int wait = RemainingMilliseconds();
        if (wait == 0) return -1;
        pollfd ready = {replyFd, POLLIN, 0};
        const int polled = poll(&ready, 1, wait);
        if (polled < 0 && errno != EINTR) return -1;
        if (polled <= 0) continue;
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
    // The reply has been read; the helper only has to end. Its own process
    // id is waited for, so other children of the program are left alone.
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
