// Converts many inputs into DDS files with every core busy, across files
// and inside each, on one OpenMP team: a few files are in flight at a time
// (each one's load runs while the others' levels are rescaled and
// compressed), and all their rescale and compression tasks share the team.
// Nested parallel regions are off, so the library's own block loop runs on
// the one thread of the task that calls it: there is never more than one
// thread per core of the team.
#pragma once

#include <vector>

#include "ConvertSettings.h"
#include "FileConversion.h"

// The number of files that failed; the console got one line for each.
size_t ConvertBatch(const std::vector<FileTask>& tasks, const ConvertSettings& settings, ConversionEvents& console);
