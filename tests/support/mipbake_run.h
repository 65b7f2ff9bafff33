// Running the built mipbake from tests, and a temporary directory per test.
#pragma once

#include <string>
#include <vector>

#include "program_run.h"

using MipbakeRun = ProgramRun;

struct MipbakeRunOptions {
    bool posixlyCorrect = false;  // set POSIXLY_CORRECT in the tool's environment
    long long fileSizeLimit = -1; // RLIMIT_FSIZE in bytes for the tool, -1 for none
    std::vector<std::string> environment;  // NAME=value entries set for the tool, replacing inherited ones
    std::string program = MIPBAKE_PATH;    // another copy of the tool
};

// Runs the tool with argv[0] "mipbake" and the given arguments; POSIXLY_CORRECT
// is removed from its environment unless asked for.
MipbakeRun RunMipbake(const std::vector<std::string>& args, const MipbakeRunOptions& options = {});

// A mipbake run in the background, for tests that interfere with it. Its
// standard output comes through a pipe, its standard error goes to /dev/null.
class MipbakeProcess {
public:
    // fileSizeLimit >= 0 sets RLIMIT_FSIZE, with SIGXFSZ left at its default action.
    explicit MipbakeProcess(const std::vector<std::string>& args, long long fileSizeLimit = -1);
    ~MipbakeProcess();  // kills and reaps a run still going

    MipbakeProcess(const MipbakeProcess&) = delete;
    MipbakeProcess& operator=(const MipbakeProcess&) = delete;

    // Reads standard output until text has appeared in it; false if it ends first.
    bool WaitForOutput(const std::string& text);
    // Closes the reading end of standard output: the run's next write gets SIGPIPE.
    void CloseOutput();
    void Signal(int number);
    // Waits for the end: the exit status, or 128 + the signal number.
    int Wait();

private:
    int pid = -1;
    int outFd = -1;
    std::string output;
};

// A fresh directory, removed with its contents when the object goes.
class MipbakeTempDir {
public:
    MipbakeTempDir();
    ~MipbakeTempDir();

    MipbakeTempDir(const MipbakeTempDir&) = delete;
    MipbakeTempDir& operator=(const MipbakeTempDir&) = delete;

    const std::string& path() const { return root; }
    std::string File(const std::string& name) const { return root + "/" + name; }
    // Names of the directory's entries, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string root;
};
