/*
 * Writes a file under a temporary name beside its final one and renames it into place at the end.
 * The constructor opens the stream, the write methods fill it, Close has to flush it before Commit
 * renames, and the destructor deletes the temporary file unless the rename succeeded. Failures go
 * through Fatal.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Fatal.h"

namespace {

// mkstemp creates its file with mode 0600; the output should get the mode an
// ordinary fopen would give it.
void GiveDefaultMode(int fd)
{
    // umask can only be read by setting it, hence the second call to put it back; a mask of 022
    // gives mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

}  // namespace

OutputFile::OutputFile(const char* programName, std::string finalName)
    : programName(programName), finalName(std::move(finalName))
{
    std::vector<char> pattern(this->finalName.begin(), this->finalName.end());
    const char suffix[] = ".XXXXXX";
    // sizeof counts the terminating zero, which mkstemp needs.
    pattern.insert(pattern.end(), suffix, suffix + sizeof(suffix));
    const int fd = mkstemp(pattern.data());
    if (fd < 0) Fatal(1, "%s: unable to open output file", programName);
    temporaryName = pattern.data();
    GiveDefaultMode(fd);
    stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        // Fatal throws out of the constructor, so the destructor will not run to do this cleanup.
        close(fd);
        unlink(temporaryName.c_str());
        Fatal(1, "%s: unable to open output file", programName);
    }
}

OutputFile::~OutputFile()
{
    if (stream != nullptr) std::fclose(stream);
    if (!committed) unlink(temporaryName.c_str());
}

void OutputFile::FailWrite(int error)
{
    Fatal(1, "%s: error while writing %s: %s", programName, finalName.c_str(), std::strerror(error));
}

void OutputFile::WriteU32(uint32_t value)
{
    // Lowest byte first on every host: 0x01020304 is written as 04 03 02 01.
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value),
        static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16),
        static_cast<unsigned char>(value >> 24),
    };
    WriteBytes(bytes, sizeof(bytes));
}

void OutputFile::WriteBytes(const void* data, size_t size)
{
    if (size == 0) return;
    errno = 0;
    if (std::fwrite(data, 1, size, stream) != size) FailWrite(errno != 0 ? errno : EIO);
}

void OutputFile::Close()
{
    std::FILE* closing = stream;
    // Cleared first so that the destructor does not close the stream again when FailWrite throws.
    stream = nullptr;
    errno = 0;
    const bool flushed = std::fflush(closing) == 0;
    // Saved before fclose can overwrite errno.
    const int flushError = errno;
    const bool closed = std::fclose(closing) == 0;
    if (!flushed) FailWrite(flushError != 0 ? flushError : EIO);
    if (!closed) FailWrite(errno != 0 ? errno : EIO);
}

void OutputFile::Commit()
{
    if (std::rename(temporaryName.c_str(), finalName.c_str()) != 0) {
        Fatal(1, "%s: unable to replace output file %s: %s", programName, finalName.c_str(),
              std::strerror(errno));
    }
    committed = true;
}
