// Removal of the run's named temporary files when a signal ends the run.
//
// SIGINT, SIGTERM, SIGHUP, SIGPIPE and SIGXFSZ, unless they were ignored when
// the program started (nohup, a parent that ignores SIGPIPE), remove every
// registered file and then end the program by the same signal, so that its
// caller sees the conventional status. SIGKILL cannot be caught: that is why
// the output files are created unnamed wherever the file system allows.
#pragma once

#include <string>

// Installs the handlers; call once, early, before any temporary file exists.
void InstallSignalCleanup();

// A name the signal handlers remove while the object lives (room for a few at
// a time; a name that does not fit is not registered). Register a name before
// creating its file, so that no moment leaves a file unregistered.
class TemporaryNameGuard {
public:
    explicit TemporaryNameGuard(const std::string& path);
    ~TemporaryNameGuard();

    TemporaryNameGuard(const TemporaryNameGuard&) = delete;
    TemporaryNameGuard& operator=(const TemporaryNameGuard&) = delete;

private:
    int slot;
};
