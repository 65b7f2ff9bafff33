// One run of the decoder helper: started with posix_spawn on an open input
// file, its reply read from a pipe under a wall-clock deadline, killed when
// the deadline passes, always reaped. Owns nothing shared with other runs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "DecodeReply.h"

class DecoderProcess : public ReplySource {
public:
    DecoderProcess() = default;
    // Kills the helper if it still runs, and reaps it.
    ~DecoderProcess() override;

    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;

    // Starts helper with arguments mode (the request text) and name, standard input inputFd,
    // standard output the reply pipe, standard error a second pipe, no other
    // descriptor, an environment of DECODE_CPU_SECONDS_VARIABLE alone (when
    // ours has it), default signal dispositions and an empty signal mask.
    // False with a description in error when it cannot be started.
    bool Start(const std::string& helper, const char* mode, int inputFd, const char* name,
               std::chrono::milliseconds deadline, std::string& error);

    bool Read(void* data, size_t size) override;
    bool AtEnd() override;

    // Waits (until the deadline) for the helper to end; true when it ended
    // with status 0. A helper still running at the deadline is killed.
    bool Finish();

    // What the helper wrote to its standard error (the first kMaxDiagnostics bytes).
    const std::string& Diagnostics() const { return diagnostics; }
    static constexpr size_t kMaxDiagnostics = 1 << 20;

private:
    // Reads what is there, waiting at most until the deadline: the count
    // read, 0 at the end of the reply, -1 on an error or at the deadline.
    ssize_t ReadSome(void* data, size_t size);
    // Waits for the reply or the standard error pipe; keeps what comes on
    // the latter. False at the deadline or on an error.
    bool WaitForReply();
    void ReadDiagnostics();
    int RemainingMilliseconds() const;
    void KillAndReap();

    pid_t pid = -1;
    int replyFd = -1;
    int errorFd = -1;
    std::string diagnostics;
    std::chrono::steady_clock::time_point deadline;
};
