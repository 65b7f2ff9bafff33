// One output file, written under a temporary name in its final directory and
// renamed into place by Commit(). Until then an existing file of the final
// name stays untouched; an uncommitted file removes its temporary when
// destroyed. Every write is checked: a failure is fatal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class OutputFile {
public:
    // Creates the temporary file; fatal with "unable to open output file" when that fails.
    OutputFile(const char* programName, std::string finalName);
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void WriteU32(uint32_t value);  // little-endian
    void WriteBytes(const void* data, size_t size);

    // Flushes and closes the file; fatal when the data did not all reach it.
    void Close();
    // Renames the closed file to its final name.
    void Commit();

private:
    [[noreturn]] void FailWrite(int error);

    const char* programName;
    std::string finalName;
    std::string temporaryName;
    std::FILE* stream = nullptr;
    bool committed = false;
};
