#include "TaskThreads.h"

#include <omp.h>

void LimitTaskThreads(int threads) { omp_set_num_threads(threads > 0 ? threads : 1); }

int TaskThreads() { return omp_get_max_threads(); }

void LetTaskCallsStartThreads(int threads)
{
    const int level = omp_get_active_level();
    if (level > 0) omp_set_max_active_levels(level + 1);
    LimitTaskThreads(threads);
}

TaskThreadLimit::TaskThreadLimit(int threads)
{
    if (threads <= 0) return;
    previous = omp_get_max_threads();
    LimitTaskThreads(threads);
}

TaskThreadLimit::~TaskThreadLimit()
{
    if (previous > 0) omp_set_num_threads(previous);
}
