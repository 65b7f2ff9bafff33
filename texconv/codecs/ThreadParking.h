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
        while (!ready()) wakeUp.wait(lock);
        sleepers.fetch_sub(1, std::memory_order_relaxed);
    }

    // Threads in WaitUntil, seen after the caller's own earlier stores.
    uint32_t Sleepers() const
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        return sleepers.load(std::memory_order_relaxed);
    }

    // Wakes one sleeper, or all, to test their condition again. Taking the
    // lock first makes sure that a thread which counted itself in but has
    // not yet gone to sleep does so before the notification.
    void WakeOne()
    {
        { const std::lock_guard<std::mutex> lock(mutex); }
        wakeUp.notify_one();
    }
    void WakeAll()
    {
        { const std::lock_guard<std::mutex> lock(mutex); }
        wakeUp.notify_all();
    }

private:
    alignas(64) std::atomic<uint32_t> sleepers{0};
    std::mutex mutex;
    std::condition_variable wakeUp;
};

}  // namespace blockloop
}  // namespace texconv
