#include "SignalCleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// The handlers can only reach process-wide state. A thread claims a free
// slot (so that threads registering at the same time never share one),
// writes the path and then marks it in use; the handlers read only slots in use.
enum SlotState : int { kFree, kClaimed, kInUse };
struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
constexpr int kSlots = 8;
Slot slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the states");

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

void RemoveTemporariesAndReraise(int signalNumber)
{
    const int savedErrno = errno;
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_acquire) == kInUse) unlink(slot.path);
    }
    // The signal stays blocked until the handler returns; then, with the
    // default action back, it ends the program.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signalNumber, &defaultAction, nullptr);
    raise(signalNumber);
    errno = savedErrno;
}

}  // namespace

void InstallSignalCleanup()
{
    for (int signalNumber : kCleanedSignals) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndReraise;
        sigemptyset(&action.sa_mask);
        // One cleaning at a time, whichever signals come.
        for (int other : kCleanedSignals) sigaddset(&action.sa_mask, other);
        sigaction(signalNumber, &action, nullptr);
    }
}

TemporaryNameGuard::TemporaryNameGuard(const std::string& path) : slot(-1)
{
    if (path.size() >= PATH_MAX) return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kClaimed, std::memory_order_acquire)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(kInUse, std::memory_order_release);
        slot = i;
        return;
    }
}

TemporaryNameGuard::~TemporaryNameGuard()
{
    if (slot >= 0) slots[slot].state.store(kFree, std::memory_order_release);
}
