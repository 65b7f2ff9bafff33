#include "BatchConversion.h"

#include <omp.h>

#include <atomic>

namespace {

// Files loaded and in flight at a time: enough for a load to overlap the
// work of the others, few enough to bound the memory (each file holds its
// image and its levels until written).
size_t FilesInFlight(size_t threads) { return threads >= 8 ? 3 : 2; }

struct Batch {
    const std::vector<FileTask>& tasks;
    const ConvertSettings& settings;
    RunConsole& console;
    std::atomic<size_t> next{0};
    std::atomic<size_t> failed{0};
};

// Converts the next file not taken yet, then hands on to a new task for
// the one after it, so a thread waiting inside one file's task group that
// picks up this task returns to its own file after a single file.
void ConvertNext(Batch& batch)
{
    const size_t index = batch.next++;
    if (index >= batch.tasks.size()) return;
    if (!ConvertFile(batch.tasks[index], batch.settings, batch.console)) ++batch.failed;
#pragma omp task default(none) shared(batch)
    ConvertNext(batch);
}

}  // namespace

size_t ConvertBatch(const std::vector<FileTask>& tasks, const ConvertSettings& settings, RunConsole& console)
{
    Batch batch{tasks, settings, console};
    omp_set_max_active_levels(1);
    const size_t threads = static_cast<size_t>(omp_get_max_threads());
    const size_t lanes = std::min(tasks.size(), FilesInFlight(threads));
#pragma omp parallel default(none) shared(batch, lanes)
#pragma omp single
    {
        for (size_t lane = 0; lane < lanes; ++lane) {
#pragma omp task default(none) shared(batch)
            ConvertNext(batch);
        }
    }
    return batch.failed;
}
