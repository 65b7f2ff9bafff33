// texconv-decode: decodes one untrusted image to the requirements it is
// given, in a process that can do nothing else. See DecodeProtocol.h for the exchange.
//
// It limits itself first (address space, CPU time, no file writes, few
// descriptors, no core file), then installs its system call filter, and only
// then reads its input, which the caller opened for it as standard input.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Confinement.h"
#include "Decoding.h"
#include "ReplyWriter.h"

namespace {

// Exit statuses besides 0 (reply written).
constexpr int kBadRequest = 2;
constexpr int kNotConfined = 3;
constexpr int kReplyFailed = 4;
constexpr int kProbeRefused = 5;  // a probe's forbidden call failed without killing the process

// What this run was asked, for the callbacks below (FreeImage's message
// callback takes no context).
ReplyWriter* replyWriter = nullptr;
uint64_t bytesPerPixel = 0;

void CollectMessage(FREE_IMAGE_FORMAT format, const char* message) { replyWriter->AddMessage(format, message); }

void LimitToDeclaredSize(uint64_t pixels) { LowerAddressSpace(bytesPerPixel, pixels); }

int ReportLimits()
{
    unsigned long long values[5] = {};
    const int resources[5] = {RLIMIT_AS, RLIMIT_CPU, RLIMIT_FSIZE, RLIMIT_NOFILE, RLIMIT_CORE};
    for (int i = 0; i < 5; ++i) {
        rlimit limit{};
        getrlimit(resources[i], &limit);
        values[i] = limit.rlim_cur;
    }
    char line[160];
    const int length = std::snprintf(line, sizeof line, "%llu %llu %llu %llu %llu\n", values[0], values[1],
                                     values[2], values[3], values[4]);
    return write(STDOUT_FILENO, line, static_cast<size_t>(length)) == length ? 0 : kReplyFailed;
}

// What the test modes try once the process is confined; each forbidden call must fail.
int Probe(const char* mode)
{
    if (std::strcmp(mode, DECODE_MODE_PROBE_LIMITS) == 0) return ReportLimits();
    if (std::strcmp(mode, DECODE_MODE_PROBE_OPEN) == 0) {
        return open("/etc/passwd", O_RDONLY) >= 0 ? 0 : kProbeRefused;
    }
    if (std::strcmp(mode, DECODE_MODE_PROBE_SOCKET) == 0) {
        return socket(AF_INET, SOCK_STREAM, 0) >= 0 ? 0 : kProbeRefused;
    }
    char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
    char* const envp[] = {nullptr};
    execve("/bin/true", argv, envp);
    return kProbeRefused;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return kBadRequest;
    const char* mode = argv[1];
    const bool probe = std::strcmp(mode, DECODE_MODE_PROBE_OPEN) == 0 ||
                       std::strcmp(mode, DECODE_MODE_PROBE_SOCKET) == 0 ||
                       std::strcmp(mode, DECODE_MODE_PROBE_EXEC) == 0 ||
                       std::strcmp(mode, DECODE_MODE_PROBE_LIMITS) == 0;
    // The probes are confined as a 24-bit RGB decode is.
    DecodeRequirements requirements;
    requirements.layout = PixelLayout::Rgb24;
    if (!probe && !ParseDecodeRequest(mode, requirements)) return kBadRequest;

    // Whoever started it, only the three standard descriptors stay open.
    if (close_range(STDERR_FILENO + 1, ~0u, 0) != 0) return kNotConfined;
    bytesPerPixel = BytesPerPixelFor(requirements.layout);
    if (!SetResourceLimits(bytesPerPixel, std::getenv(DECODE_CPU_SECONDS_VARIABLE))) return kNotConfined;
    std::FILE* file = fdopen(STDIN_FILENO, "rb");
    if (file == nullptr) return kBadRequest;
    if (!InstallSyscallFilter()) return kNotConfined;
    if (probe) return Probe(mode);

    ReplyWriter writer;
    replyWriter = &writer;
    FreeImage_SetOutputMessage(CollectMessage);
    InputImage input(file, argv[2]);
    const DecodeOutcome outcome = DecodeWithRequirements(input, requirements, LimitToDeclaredSize);
    const bool written = writer.Write(STDOUT_FILENO, outcome);
    // No destructors, no exit handlers: the reply is out, the process is done.
    _exit(written ? 0 : kReplyFailed);
}
