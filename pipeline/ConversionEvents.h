// What a conversion tells its front end while it runs: the command prints
// it (RunConsole), the Python module collects it. Called from any thread of
// the conversion's OpenMP team.
#pragma once

#include <cstdint>
#include <string>

// The figures of a texture file written.
struct WrittenTexture {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t format = 0;  // a TextureFormat
    uint32_t levels = 0;
    uint64_t bytes = 0;  // of the file
    double seconds = 0;  // from the start of the file's load
};

class ConversionEvents {
public:
    virtual void Failure(const std::string& line) = 0;   // "texconv: <input>: <reason>"
    virtual void Warning(const std::string& lines) = 0;  // not a failure
    virtual void FileLine(const std::string& line) = 0;  // with measureError: the file's figures

    // A file's block count became known (once per file that loaded).
    virtual void AddFileBlocks(uint64_t blocks) = 0;
    virtual void BlocksDone(uint64_t blocks) = 0;
    // A file was converted or failed; sized: its blocks had been added.
    virtual void FileDone(bool sized) = 0;
    // Just before FileDone of a file written.
    virtual void FileWritten(const WrittenTexture& /*figures*/) {}
    // With --changed-only, before FileDone(false): the output already holds
    // this conversion (figures: the output's, but for seconds).
    virtual void FileSkipped(const std::string& /*input*/, const std::string& /*output*/,
                             const WrittenTexture& /*figures*/)
    {
    }

protected:
    ~ConversionEvents() = default;
};
