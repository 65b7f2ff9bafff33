// How many threads of its own a library call made from a task of the
// command's OpenMP region may start.
//
// The library keeps a call made inside an OpenMP region on the calling
// thread when the region may nest no deeper, as the command's may not: its
// 4x4 stripes are tasks of their own, and each such call should stay on its
// task's thread. A call that is a whole level in itself (ASTC, whose
// footprints do not fall on the stripes' rows) needs threads of its own,
// which the library starts as OpenMP's settings allow (and which sleep when
// idle). These functions change the current task's own OpenMP settings:
// the tasks it creates inherit them, and they end with it.
#pragma once

// The threads a call from this task, or from the tasks it creates, may
// start once it may nest (below): a share of the team, for a task that
// converts files alongside others.
void LimitTaskThreads(int threads);

// The threads a call from this task may use: LimitTaskThreads's, or else the
// team's count (outside any region what OpenMP allows).
int TaskThreads();

// Lets a call from this task use up to `threads` threads (its own included).
void LetTaskCallsStartThreads(int threads);

// For its lifetime, limits the threads calls from this thread (or task) may
// use to `threads`, as LimitTaskThreads does; 0 leaves them as they are. The
// setting is the calling thread's own (its OpenMP settings), restored at the
// end, so calls on other threads keep theirs.
class TaskThreadLimit {
public:
    explicit TaskThreadLimit(int threads);
    ~TaskThreadLimit();

    TaskThreadLimit(const TaskThreadLimit&) = delete;
    TaskThreadLimit& operator=(const TaskThreadLimit&) = delete;

private:
    int previous = 0;  // 0: nothing to restore
};
