// Run-time processor test for SSE2: execute one SSE2 instruction and catch
// the illegal-instruction fault if the processor does not know it.
#include "texconv/simd/ProcessorFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <csetjmp>
#include <csignal>
#include <mutex>
#endif

namespace texconv {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// A signal handler receives no context of its own, so it finds the probe that
// faulted through this per-thread pointer; it is set only while a probe runs.
thread_local sigjmp_buf* t_probeJump = nullptr;

// The SIGILL disposition belongs to the whole process: probes on several
// threads take turns so that each restores exactly the handler it replaced.
std::mutex g_probeLock;

void OnIllegalInstruction(int signal)
{
    if (t_probeJump != nullptr) {
        siglongjmp(*t_probeJump, 1);
    }
    // A fault that is not ours: fall back to the default action, which the
    // faulting instruction triggers again when this handler returns.
    std::signal(signal, SIG_DFL);
}

}  // namespace

bool IsSse2Available()
{
    std::lock_guard<std::mutex> lock(g_probeLock);

    struct sigaction guard = {};
    struct sigaction previous = {};
    guard.sa_handler = OnIllegalInstruction;
    sigemptyset(&guard.sa_mask);
    if (sigaction(SIGILL, &guard, &previous) != 0) {
        return false;
    }

    sigjmp_buf jump;
    volatile bool executed = false;
    t_probeJump = &jump;
    if (sigsetjmp(jump, 1) == 0) {
        // Packed-double exclusive or of a register with itself.
        __asm__ volatile("xorpd %%xmm0, %%xmm0" ::: "xmm0");
        executed = true;
    }
    t_probeJump = nullptr;
    sigaction(SIGILL, &previous, nullptr);
    return executed;
}

#else

bool IsSse2Available() { return false; }

#endif

}  // namespace texconv
