// How many threads one conversion may use.
#pragma once

namespace texconv {

// By OpenMP's settings: as OMP_NUM_THREADS (or omp_set_num_threads) allows,
// or 1 inside as many active regions as may nest.
int AvailableThreads();

}  // namespace texconv
