// One output file, written in its final directory and put under its final
// name by Commit(). Until then an existing file of the final name stays
// untouched. Every write is checked: a failure is fatal.
//
// The file is created unnamed (O_TMPFILE) where the file system allows, so
// that a run killed outright leaves nothing behind; elsewhere it gets a
// temporary name <file>.XXXXXX, which the signal handlers of SignalCleanup
// and the destructor of an uncommitted file remove.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Fatal.h"
#include "SignalCleanup.h"

// The failure to create an output file: the fatal message, and the system
// error behind it for callers that report it themselves.
class OutputOpenError : public FatalError {
public:
    OutputOpenError(int status, const std::string& message, int error) : FatalError(status, message), error(error) {}

    int error;
};

class OutputFile {
public:
    // Creates the file; fatal (an OutputOpenError) with "unable to open
    // output file" when that fails.
    OutputFile(const char* programName, std::string finalName);
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void WriteU32(uint32_t value);  // little-endian
    void WriteBytes(const void* data, size_t size);

    // Flushes the data to disk and closes the stream; fatal when the data did
    // not all reach it.
    void Close();
    // Puts the closed file under its final name (replacing a file of that name).
    void Commit();

    const std::string& FinalName() const { return finalName; }

private:
    [[noreturn]] void FailOpen(int error);
    [[noreturn]] void FailWrite(int error);
    [[noreturn]] void FailReplace(int error);
    // Links the unnamed file in under a fresh temporary name.
    void LinkUnnamed();

    const char* programName;
    std::string finalName;
    std::string temporaryName;                   // empty while the file has no name
    std::unique_ptr<TemporaryNameGuard> guard;   // for temporaryName
    std::FILE* stream = nullptr;
    int unnamedFd = -1;                          // kept from Close() to Commit() for an unnamed file
    bool committed = false;
};
