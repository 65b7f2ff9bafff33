// Where the threads of the block pipeline sleep while they have nothing to
// do: a mutex and a condition variable, plus a count of the sleepers that
// lets a waker skip the system call when nobody sleeps.
//
// The condition a thread waits for lives in atomics outside the parking. A
// waker first publishes the change (an atomic store), then calls Wake; the
// sleeper counts itself in before it tests the condition. With a full fence
// on both sides either the sleeper sees the change or the waker sees the
// sleeper, so no wake-up is lost.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace texconv {
namespace blockloop {

class ThreadParking {
public:
    // Sleeps until ready() returns true (tested first, and after every
    // wake-up, under the parking's lock).
    template <class Ready>
    void WaitUntil(const Ready& ready)
    {
        std::unique_lock<std::mutex> lock(mutex);
        sleepers.fetch_add(1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        while (!ready()) {
            ++waiting;
            wakeUp.wait(lock);
            --waiting;
            // Whichever waiter wakes first takes the wake-up on its way.
            const uint32_t pending = pendingWakes.load(std::memory_order_relaxed);
            if (pending != 0) pendingWakes.store(pending - 1, std::memory_order_relaxed);
        }
        sleepers.fetch_sub(1, std::memory_order_relaxed);
    }

    // Threads in WaitUntil, seen after the caller's own earlier stores.
    uint32_t Sleepers() const
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        return sleepers.load(std::memory_order_relaxed);
    }

    // Wake-ups sent by WakeOneMore that no sleeper has taken yet.
    uint32_t PendingWakes() const { return pendingWakes.load(std::memory_order_relaxed); }

    // Wakes one sleeper to test its condition again, unless none sleeps or
    // `allowed` earlier wake-ups are still on their way: waking takes tens
    // of microseconds, and work that asked for one more thread should not
    // wake several meanwhile. Taking the lock first makes sure that a thread
    // which counted itself in but has not yet gone to sleep does so before
    // the notification; under the lock the count of waiters is exact, so
    // every pending wake-up has a waiter to take it.
    void WakeOneMore(uint32_t allowed)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            const uint32_t pending = pendingWakes.load(std::memory_order_relaxed);
            if (waiting <= pending || pending >= allowed) return;
            pendingWakes.store(pending + 1, std::memory_order_relaxed);
        }
        wakeUp.notify_one();
    }
    void WakeAll()
    {
        { const std::lock_guard<std::mutex> lock(mutex); }
        wakeUp.notify_all();
    }

private:
    alignas(64) std::atomic<uint32_t> sleepers{0};
    // Written under the mutex only; read without it as a hint.
    std::atomic<uint32_t> pendingWakes{0};
    uint32_t waiting = 0;  // threads inside wait(), under the mutex
    std::mutex mutex;
    std::condition_variable wakeUp;
};

}  // namespace blockloop
}  // namespace texconv
