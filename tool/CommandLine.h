// Option parsing of mipbake: getopt over "h?r:", the usage text, the operands.
#pragma once

struct CommandLine {
    bool run = false;        // false: the run ends at once with exitStatus
    int exitStatus = 0;
    int filter = 0;          // FREE_IMAGE_FILTER value for the mipmaps
    const char* programName = nullptr;
    const char* inputPath = nullptr;
    const char* outputBase = nullptr;
};

// Parses argv, printing the "using ..." lines, the parser's diagnostics and
// the usage text as it goes. An unknown filter name is fatal (throws FatalError).
CommandLine ParseCommandLine(int argc, char** argv);

void PrintUsage();
