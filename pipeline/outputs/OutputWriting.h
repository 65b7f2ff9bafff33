// One output file of the texconv command, written through OutputFile (in its
// final folder, synced, renamed into place; mode 0666 less the umask), with
// its failures as messages that name the file and the reason.
#pragma once

#include <functional>
#include <string>

#include "OutputFile.h"

// Creates the output file for path, lets write fill it, then closes it and
// puts it under its name. The file's failures are thrown as InputFailure:
// "cannot create <path>: <reason>", "error while writing <path>: <reason>",
// "unable to replace output file <path>: <reason>"; whatever write throws
// passes through (and the file is not committed).
void WriteOutputFile(const std::string& path, const std::function<void(OutputFile&)>& write);
