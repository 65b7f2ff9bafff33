/*
 * Builds an output file beside its destination and swaps it in with a rename. The constructor
 * opens an unnamed file or, failing that, a randomly named one, and the writes go through a stdio
 * stream. Close() must follow the last write and Commit() must follow Close(), which clears the
 * stream and keeps a descriptor for a file still unnamed. Failures throw, and the destructor
 * removes a temporary name that was not committed.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "DirectoryLock.h"
#include "Fatal.h"

namespace {

// <file>.XXXXXX with six random letters and digits.
std::string TemporaryNameFor(const std::string& finalName)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        const unsigned long mixed = static_cast<unsigned long>(getpid()) * 2654435761u ^
                                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&random));
        for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(mixed >> (5 * i));
    }
    std::string name = finalName + ".";
    // sizeof counts the terminating null, so the divisor is 62: a byte of 200 gives index 14, the
    // letter o.
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

constexpr int kNameAttempts = 100;

}  // namespace

OutputFile::OutputFile(const char* programName, std::string finalName)
    : programName(programName), finalName(std::move(finalName))
{
    // The mode an ordinary fopen would give: 0666 less the umask.
    int fd = open(DirectoryOf(this->finalName).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    int openError = errno;
    // Entered only when the unnamed open failed. A name already taken gets a new random one, up to
    // 100 times; another error ends the loop.
    for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
        // No unnamed files here: a named temporary, registered before it exists.
        const std::string name = TemporaryNameFor(this->finalName);
        auto nameGuard = std::make_unique<TemporaryNameGuard>(name);
        fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        openError = errno;
        if (fd >= 0) {
            temporaryName = name;
            guard = std::move(nameGuard);
        } else if (openError != EEXIST) {
            break;
        }
    }
    if (fd < 0) FailOpen(openError);
    stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        // Saved before close() and unlink() can change it. Both are called here because a
        // constructor that throws never runs its destructor.
        const int error = errno;
        close(fd);
        if (!temporaryName.empty()) unlink(temporaryName.c_str());
        FailOpen(error);
    }
}

OutputFile::~OutputFile()
{
    if (stream != nullptr) std::fclose(stream);
    if (unnamedFd >= 0) close(unnamedFd);
    if (!committed && !temporaryName.empty()) unlink(temporaryName.c_str());
}

void OutputFile::FailOpen(int error)
{
    throw OutputOpenError(1, std::string(programName) + ": unable to open output file", error);
}

void OutputFile::FailWrite(int error)
{
    Fatal(1, "%s: error while writing %s: %s", programName, finalName.c_str(), std::strerror(error));
}

void OutputFile::FailReplace(int error)
{
    Fatal(1, "%s: unable to replace output file %s: %s", programName, finalName.c_str(), std::strerror(error));
}

void OutputFile::WriteU32(uint32_t value)
{
    // Shifts fix the byte order on any host: 0x01020304 is written as 04 03 02 01.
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
    // Cleared so that a stale value is not reported; EIO stands in when fwrite sets none.
    errno = 0;
    if (std::fwrite(data, 1, size, stream) != size) FailWrite(errno != 0 ? errno : EIO);
}

void OutputFile::Close()
{
    std::FILE* closing = stream;
    // Cleared before anything can throw, so the destructor does not close the stream twice.
    stream = nullptr;
    errno = 0;
    const bool flushed = std::fflush(closing) == 0;
    const int flushError = errno;
    // On disk before the file gets its final name, so that a crash after the
    // rename never leaves an empty or partial file under that name.
    const bool synced = flushed && fsync(fileno(closing)) == 0;
    const int syncError = errno;
    // An unnamed file vanishes with its last descriptor, so a duplicate must outlive fclose() for
    // Commit() to link.
    if (flushed && synced && temporaryName.empty()) unnamedFd = fcntl(fileno(closing), F_DUPFD_CLOEXEC, 0);
    const bool closed = std::fclose(closing) == 0;
    // Reported only after fclose() has released the stream, earliest failure first.
    if (!flushed) FailWrite(flushError != 0 ? flushError : EIO);
    if (!synced) FailWrite(syncError != 0 ? syncError : EIO);
    if (!closed) FailWrite(errno != 0 ? errno : EIO);
    if (temporaryName.empty() && unnamedFd < 0) FailWrite(EMFILE);
}

void OutputFile::LinkUnnamed()
{
    const std::string descriptor = "/proc/self/fd/" + std::to_string(unnamedFd);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryNameFor(finalName);
        auto nameGuard = std::make_unique<TemporaryNameGuard>(name);
        // Through /proc; without it, directly (which needs CAP_DAC_READ_SEARCH).
        int linked = linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) linked = linkat(unnamedFd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            temporaryName = name;
            guard = std::move(nameGuard);
            return;
        }
        // Only a name clash is worth another random name.
        if (errno != EEXIST) FailReplace(errno);
    }
    FailReplace(EEXIST);
}

void OutputFile::Commit()
{
    // rename() replaces a file of the final name in one step; link() would not.
    if (temporaryName.empty()) LinkUnnamed();
    // On failure committed stays false, so the destructor removes the temporary name.
    if (std::rename(temporaryName.c_str(), finalName.c_str()) != 0) FailReplace(errno);
    committed = true;
    // Unregistered only after the rename; any earlier, a signal could leave the temporary file
    // behind.
    guard.reset();
    if (unnamedFd >= 0) {
        close(unnamedFd);
        unnamedFd = -1;
    }
}
