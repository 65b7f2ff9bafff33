/*
 * Sends a decode result as one stream: a fixed header, the collected messages, then the pixel
 * rows, with numbers in the machine's own byte order. The header goes first and announces the
 * message count and pixel bytes, so messages must be added before Write is called. The first
 * failed write ends it, leaving a partial reply on the descriptor.
 */
#include "ReplyWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        // A signal arriving before any byte was written is no failure.
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as failure too, otherwise the loop could spin without progress.
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

void ReplyWriter::AddMessage(FREE_IMAGE_FORMAT format, const char* text)
{
    if (messages.size() >= kMaxDecodeMessages) return;
    // Constructing a std::string from a null pointer is undefined, so null becomes an empty
    // message.
    std::string kept = text != nullptr ? text : "";
    if (kept.size() > kMaxDecodeMessageLength) kept.resize(kMaxDecodeMessageLength);
    messages.push_back({static_cast<int32_t>(format), std::move(kept)});
}

bool ReplyWriter::Write(int fd, const DecodeOutcome& outcome) const
{
    FIBITMAP* image = outcome.status == DecodeStatus::Ok ? outcome.pixels.get() : nullptr;
    // The row length without alignment padding: a 24-bit row of 5 pixels sends 15 bytes, though it
    // occupies 16 in memory.
    const uint32_t rowBytes = image != nullptr ? FreeImage_GetLine(image) : 0;
    const uint32_t rows = image != nullptr ? FreeImage_GetHeight(image) : 0;

    DecodeReplyHeader header{};
    header.magic = kDecodeReplyMagic;
    header.version = kDecodeReplyVersion;
    header.status = static_cast<uint32_t>(outcome.status);
    header.width = outcome.width;
    header.height = outcome.height;
    header.bitsPerPixel = image != nullptr ? FreeImage_GetBPP(image) : 0;
    header.imageType = image != nullptr ? static_cast<uint32_t>(FreeImage_GetImageType(image)) : 0;
    header.hadAlpha = outcome.hadAlpha ? 1 : 0;
    header.messageCount = static_cast<uint32_t>(messages.size());
    header.pixelBytes = uint64_t{rowBytes} * rows;
    if (!WriteAll(fd, &header, sizeof header)) return false;

    for (const Message& message : messages) {
        const uint32_t length = static_cast<uint32_t>(message.text.size());
        // Each message is its format, its length, then the text without a terminator.
        unsigned char record[8];
        std::memcpy(record, &message.format, 4);
        std::memcpy(record + 4, &length, 4);
        if (!WriteAll(fd, record, sizeof record) || !WriteAll(fd, message.text.data(), length)) return false;
    }
    for (uint32_t y = 0; y < rows; ++y) {
        if (!WriteAll(fd, FreeImage_GetScanLine(image, static_cast<int>(y)), rowBytes)) return false;
    }
    return true;
}
