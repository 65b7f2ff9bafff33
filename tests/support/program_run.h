// Running a program from tests and collecting its exit status and output.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;  // exit status; 128 + signal number when killed by a signal, 127 when it could not start
    std::string out;
    std::string err;
};

struct ProgramRunOptions {
    long long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes for the program, -1 for none
    bool errorOnTerminal = false;  // standard error on a pseudo-terminal instead of a pipe
};

// Runs program (a path, or a name looked up in PATH) with argv (argv[0]
// included) and the given environment; standard input is /dev/null.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, const ProgramRunOptions& options = {});

// This process's environment.
std::vector<std::string> CurrentEnvironment();
