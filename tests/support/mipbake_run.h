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
};

// Runs the tool with argv[0] "mipbake" and the given arguments; POSIXLY_CORRECT
// is removed from its environment unless asked for.
MipbakeRun RunMipbake(const std::vector<std::string>& args, const MipbakeRunOptions& options = {});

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
