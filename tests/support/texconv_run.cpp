#include "texconv_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>


ProgramRun RunTexconv(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"texconv"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(TEXCONV_PATH, argv, CurrentEnvironment());
}

ProgramRun RunTexconvOnTerminal(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"texconv"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    int outPipe[2];
    if (pipe(outPipe) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        close(slave);
        close(outPipe[0]);
        close(outPipe[1]);
        execv(TEXCONV_PATH, pointers.data());
        _exit(127);
    }
    close(slave);
    close(outPipe[1]);
    ProgramRun run;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {master, POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    char chunk[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, chunk, sizeof(chunk));
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {  // EIO on the terminal once the child is gone
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::vector<uint8_t> ParsedDds::Level(uint32_t level) const
{
    std::vector<uint8_t> data(info.Levels[level].Size);
    if (ReadDdsLevel(&info, bytes.data(), bytes.size(), level, data.data(), static_cast<uint32_t>(data.size())) !=
        DdsOk) {
        throw std::runtime_error("level unreadable");
    }
    return data;
}

ParsedDds ReadDds(const std::string& path)
{
    ParsedDds dds;
    dds.bytes = ddstest::ReadFileBytes(path);
    dds.info.StructSize = sizeof(DdsInfo);
    const DdsResult result = ReadDdsInfo(dds.bytes.data(), dds.bytes.size(), &dds.info);
    if (result != DdsOk) throw std::runtime_error(path + ": " + GetDdsResultMessage(result));
    return dds;
}

std::vector<uint8_t> ToBgra(const ddstest::Pixels& pixels)
{
    std::vector<uint8_t> bytes;
    for (const auto& p : pixels) bytes.insert(bytes.end(), {p[2], p[1], p[0], p[3]});
    return bytes;
}
