#include "BatchConversion.h"

#include <omp.h>

#include <algorithm>
#include <atomic>

#include "ChangedOnly.h"
#include "TaskThreads.h"

namespace {

// Files loaded and in flight at a time: enough for a load to overlap the
// work of the others, few enough to bound the memory (each file holds its
// image and its levels until written).
size_t FilesInFlight(size_t threads) { return threads >= 8 ? 3 : 2; }

struct Batch {
    const std::vector<FileTask>& tasks;
    const ConvertSettings& settings;
    ConversionEvents& console;
    std::atomic<size_t> next{0};
    std::atomic<size_t> failed{0};
};

// Converts the files not taken yet, one after the other. The lanes are all
// created at the start, so with at least as many threads as lanes each one
// starts on a thread of its own; only with fewer threads does a thread that
// waits inside a file's task group take up another lane, and then a stack
// holds at most every lane, never one frame per file.
void RunLane(Batch& batch, size_t lanes)
{
    // A call that starts threads of its own (ASTC) gets the lane's share of the team.
    LimitTaskThreads(static_cast<int>(static_cast<size_t>(omp_get_num_threads()) / lanes));
    for (size_t index = batch.next++; index < batch.tasks.size(); index = batch.next++) {
        const FileTask& task = batch.tasks[index];
        const bool done = batch.settings.changedOnly ? ConvertFileIfChanged(task, batch.settings, batch.console)
                                                     : ConvertFile(task, batch.settings, batch.console);
        if (!done) ++batch.failed;
    }
}

}  // namespace

size_t ConvertBatch(const std::vector<FileTask>& tasks, const ConvertSettings& settings, ConversionEvents& console)
{
    Batch batch{tasks, settings, console};
    omp_set_max_active_levels(1);
    const size_t threads = static_cast<size_t>(omp_get_max_threads());
    const size_t lanes = std::min(tasks.size(), FilesInFlight(threads));
#pragma omp parallel default(none) shared(batch, lanes)
#pragma omp single
    {
        for (size_t lane = 0; lane < lanes; ++lane) {
#pragma omp task default(none) shared(batch, lanes)
            RunLane(batch, lanes);
        }
    }
    return batch.failed;
}
