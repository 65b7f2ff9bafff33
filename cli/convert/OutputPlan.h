// What -o names, and the output of every input.
#pragma once

#include <string>
#include <vector>

#include "ConvertSettings.h"
#include "FileConversion.h"

enum class OutputKind {
    DdsFile,    // one input into one .dds file
    Ktx2File,   // one input into one .ktx2 file
    Folder,     // each input into <folder>/<input name without extension>.dds (or .ktx2)
    ImageFile,  // one DDS input decoded into an image file
};

// The kind of output -o names: a folder when it ends in '/' or is an
// existing directory, a DDS or KTX2 file for a .dds or .ktx2 name, an image
// file for a name whose extension FreeImage writes; UsageError otherwise.
OutputKind ClassifyOutput(const std::string& output);

// "dds" or "ktx2", as the option and the file extensions name them.
std::string ContainerName(TextureContainer container);

struct OutputPlan {
    std::vector<FileTask> tasks;
    // Inputs whose output name another input took first (each one fails).
    std::vector<FileTask> clashes;
};

// For DdsFile, Ktx2File and Folder outputs. UsageError for several inputs into
// one file, or a --container other than the named file's.
OutputPlan PlanDdsOutputs(const ConvertSettings& settings, OutputKind kind);
