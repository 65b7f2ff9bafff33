// What a conversion tells its front end while it runs: the command prints
// it (RunConsole), the Python module collects it. Called from any thread of
// the conversion's OpenMP team.
#pragma once

#include <cstdint>
#include <string>

class ConversionEvents {
public:
    virtual void Failure(const std::string& line) = 0;   // "texconv: <input>: <reason>"
    virtual void Warning(const std::string& lines) = 0;  // not a failure
    virtual void FileLine(const std::string& line) = 0;  // with verbose: the file's figures

    // A file's block count became known (once per file that loaded).
    virtual void AddFileBlocks(uint64_t blocks) = 0;
    virtual void BlocksDone(uint64_t blocks) = 0;
    // A file was converted or failed; sized: its blocks had been added.
    virtual void FileDone(bool sized) = 0;

protected:
    ~ConversionEvents() = default;
};
