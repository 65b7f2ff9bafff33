// How the threads of one ASTC encoding take part in its strips. astcenc
// lets several threads work on one image, each calling the encoder with its
// own index, and lets the context be reset for the next image only once
// every thread has left the encoder. The gate lets threads into the current
// strip while it is open; the calling thread closes it once the strip is
// done and waits until every thread inside has left. A thread that wakes too
// late for a strip simply waits for the next. Waiting threads sleep.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace texconv {

class AstcStripGate {
public:
    // Calling thread: lets threads into the next strip.
    void Open()
    {
        std::lock_guard<std::mutex> hold(lock);
        ++generation;
        open = true;
        changed.notify_all();
    }

    // Calling thread: once the strip's work is done, lets no more threads in
    // and waits until those inside have left.
    void CloseAndDrain()
    {
        std::unique_lock<std::mutex> hold(lock);
        open = false;
        changed.wait(hold, [this] { return inside == 0; });
    }

    // Calling thread: no more strips.
    void Finish()
    {
        std::lock_guard<std::mutex> hold(lock);
        finished = true;
        changed.notify_all();
    }

    // Other threads: runs work() for every strip they get into, until Finish.
    template <class Work>
    void Serve(const Work& work)
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] { return finished || (open && generation != seen); });
            if (finished) return;
            seen = generation;
            ++inside;
            hold.unlock();
            work();
            hold.lock();
            if (--inside == 0) changed.notify_all();
        }
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    uint64_t generation = 0;
    int inside = 0;
    bool open = false;
    bool finished = false;
};

}  // namespace texconv
