// The helper's confinement is really in force: its test modes confine it as
// for a decode and then try what it must not do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "../support/mipbake_images.h"
#include "../support/mipbake_run.h"
#include "DecodeProtocol.h"

namespace {

struct HelperRun {
    int status = -1;  // exit status, or 128 + the signal number
    std::string out;
};

// Runs the helper with standard input /dev/null (or the file inputPath) and
// standard output a pipe, or the file outputPath when given; its environment
// holds only DECODE_CPU_SECONDS_VARIABLE=cpuSeconds when that is given.
HelperRun RunHelper(const char* mode, const std::string& outputPath = "", const std::string& inputPath = "",
                    const char* cpuSeconds = nullptr)
{
    const std::string variable = std::string(DECODE_CPU_SECONDS_VARIABLE "=") + (cpuSeconds ? cpuSeconds : "");
    char* const environment[] = {cpuSeconds ? const_cast<char*>(variable.c_str()) : nullptr, nullptr};
    int outPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        dup2(inputPath.empty() ? devNull : open(inputPath.c_str(), O_RDONLY), STDIN_FILENO);
        dup2(devNull, STDERR_FILENO);
        if (outputPath.empty()) {
            dup2(outPipe[1], STDOUT_FILENO);
        } else {
            dup2(open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        }
        execle(DECODER_PATH, DECODER_PATH, mode, "input.png", static_cast<char*>(nullptr), environment);
        _exit(127);
    }
    close(outPipe[1]);
    HelperRun run;
    char chunk[256];
    ssize_t n;
    while ((n = read(outPipe[0], chunk, sizeof chunk)) > 0) run.out.append(chunk, static_cast<size_t>(n));
    close(outPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TEST(DecoderConfinement, OpeningFilesFails)
{
    EXPECT_EQ(RunHelper(DECODE_MODE_PROBE_OPEN).status, 5);  // the open failed, the probe said so
}

TEST(DecoderConfinement, SocketsAndExecKillTheHelper)
{
    EXPECT_EQ(RunHelper(DECODE_MODE_PROBE_SOCKET).status, 128 + SIGSYS);
    EXPECT_EQ(RunHelper(DECODE_MODE_PROBE_EXEC).status, 128 + SIGSYS);
}

TEST(DecoderConfinement, ResourceLimits)
{
    const HelperRun run = RunHelper(DECODE_MODE_PROBE_LIMITS);
    ASSERT_EQ(run.status, 0);
    std::istringstream fields(run.out);
    unsigned long long addressSpace = 0, cpu = 0, fileSize = 1, descriptors = 0, core = 1;
    fields >> addressSpace >> cpu >> fileSize >> descriptors >> core;
    // mipbake's cap: room for a 16384x16384 image at 22 bytes a pixel (a float RGBA
    // image and its 24-bit copy), 256 MiB besides.
    EXPECT_EQ(addressSpace, (256ull << 20) + 22ull * 16384 * 16384);
    EXPECT_EQ(cpu, 15u);
    EXPECT_EQ(fileSize, 0u);
    EXPECT_EQ(descriptors, 8u);
    EXPECT_EQ(core, 0u);
}

// The CPU limit can only be lowered, to whole seconds below the default.
TEST(DecoderConfinement, CpuLimitVariableOnlyLowers)
{
    const struct {
        const char* value;
        unsigned long long limit;
    } cases[] = {
        {"1", 1}, {"3", 3}, {"14", 14}, {"15", 15}, {"16", 15}, {"3600", 15}, {"99999999999999999999999", 15},
        {"0", 15}, {"", 15}, {"-2", 15}, {"+2", 15}, {" 2", 15}, {"2s", 15}, {"0x2", 15}, {"2.5", 15},
    };
    for (const auto& c : cases) {
        const HelperRun run = RunHelper(DECODE_MODE_PROBE_LIMITS, "", "", c.value);
        ASSERT_EQ(run.status, 0) << '"' << c.value << '"';
        std::istringstream fields(run.out);
        unsigned long long addressSpace = 0, cpu = 0;
        fields >> addressSpace >> cpu;
        EXPECT_EQ(cpu, c.limit) << '"' << c.value << '"';
    }
}

// With a regular file as its output, the first write of the reply breaks the
// file size limit: the helper can write nothing to any file.
TEST(DecoderConfinement, WritingToAFileKillsTheHelper)
{
    MipbakeTempDir dir;
    EXPECT_EQ(RunHelper(DECODE_MODE_PROBE_LIMITS, dir.File("written")).status, 128 + SIGXFSZ);
}

TEST(DecoderConfinement, UnknownModeOrArgumentsAreRefused)
{
    const std::string good = FormatDecodeRequest(DecodeRequirements());
    for (const std::string& request : {std::string("decode-everything"), std::string("mipbake"), std::string("native"),
                                       std::string(""), good + " ", good.substr(1)}) {
        EXPECT_EQ(RunHelper(request.c_str()).status, 2) << request;
    }
    // A well-formed request on an empty file: the reply of a file it cannot read.
    MipbakeTempDir dir;
    WriteFileBytes(dir.File("empty.png"), "");
    const HelperRun run = RunHelper(good.c_str(), "", dir.File("empty.png"));
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.out.size(), sizeof(DecodeReplyHeader));
    DecodeReplyHeader header;
    std::memcpy(&header, run.out.data(), sizeof header);
    EXPECT_EQ(header.status, static_cast<uint32_t>(DecodeStatus::Unreadable));
}

}  // namespace
