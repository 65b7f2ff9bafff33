// What -o names, and the output of every input.
#pragma once

#include <string>
#include <vector>

#include "ConvertSettings.h"
#include "FileConversion.h"

enum class OutputKind {
    DdsFile,    // one input into one .dds file
    Folder,     // each input into <folder>/<input name without extension>.dds
    ImageFile,  // one DDS input decoded into an image file
};

// The kind of output -o names: a folder when it ends in '/' or is an
// existing directory, a DDS file for a .dds name, an image file for a name
// whose extension FreeImage writes; UsageError otherwise.
OutputKind ClassifyOutput(const std::string& output);

struct OutputPlan {
    std::vector<FileTask> tasks;
    // Inputs whose output name another input took first (each one fails).
    std::vector<FileTask> clashes;
};

// For DdsFile and Folder outputs. UsageError for several inputs into one file.
OutputPlan PlanDdsOutputs(const ConvertSettings& settings, OutputKind kind);
