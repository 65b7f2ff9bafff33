// Threads of one call: started when made, joined when destroyed. The system
// may refuse a thread (resource limits); the set then simply holds fewer, so
// a user must make progress with any number of them, none included.
//
// The threads start one another as a binary tree: each first starts up to
// two more threads, which share the rest of the count between them, then
// runs its body, then joins the ones it started. The thread that makes the
// set pays for starting two threads, not all of them, and the last thread
// starts after about log2(count) steps instead of count.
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

namespace texconv {
namespace blockloop {

class WorkerThreads {
public:
    // Starts up to `count` threads, each running a copy of body().
    template <class Body>
    WorkerThreads(int count, const Body& body)
    {
        StartBranches(count, body, left, right);
    }
    ~WorkerThreads() { JoinBranches(left, right); }

    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

private:
    // Starts `count` threads as two subtrees (the left one takes the odd one).
    template <class Body>
    static void StartBranches(int count, const Body& body, std::thread& leftBranch, std::thread& rightBranch)
    {
        leftBranch = Start(count - count / 2, body);
        if (leftBranch.joinable()) rightBranch = Start(count / 2, body);
    }

    // A thread that starts count - 1 more and runs body, or none when count
    // is 0 or the system refuses.
    template <class Body>
    static std::thread Start(int count, const Body& body)
    {
        if (count <= 0) return std::thread();
        try {
            return std::thread([count, body] {
                std::thread leftBranch;
                std::thread rightBranch;
                StartBranches(count - 1, body, leftBranch, rightBranch);
                body();
                JoinBranches(leftBranch, rightBranch);
            });
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        return std::thread();
    }

    static void JoinBranches(std::thread& leftBranch, std::thread& rightBranch)
    {
        if (leftBranch.joinable()) leftBranch.join();
        if (rightBranch.joinable()) rightBranch.join();
    }

    std::thread left;
    std::thread right;
};

}  // namespace blockloop
}  // namespace texconv
