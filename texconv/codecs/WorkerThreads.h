// Threads of one call: started when made, joined when destroyed. The system
// may refuse a thread (resource limits); the set then simply holds fewer, so
// a user must make progress with any number of them, none included.
//
// The block pipeline starts its own threads for each texture instead of
// using an OpenMP team: the runtime's idle threads poll for new work for a
// while after every parallel region and at its closing barrier, which cost
// more processor time than the compression of a small texture and took cores
// away from everything else on a busy machine. These threads sleep whenever
// they wait and are gone when the call returns.
#pragma once

#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace texconv {
namespace blockloop {

class WorkerThreads {
public:
    // Starts up to `count` threads, each running a copy of body().
    template <class Body>
    WorkerThreads(int count, const Body& body)
    {
        try {
            threads.reserve(count > 0 ? static_cast<size_t>(count) : 0u);
            for (int t = 0; t < count; ++t) threads.emplace_back(body);
        } catch (const std::system_error&) {
            // Fewer threads than asked for.
        } catch (const std::bad_alloc&) {
        }
    }
    ~WorkerThreads()
    {
        for (std::thread& thread : threads) thread.join();
    }

    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

private:
    std::vector<std::thread> threads;
};

}  // namespace blockloop
}  // namespace texconv
