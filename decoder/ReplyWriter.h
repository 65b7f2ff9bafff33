// Collects FreeImage's messages during the decoding and writes the reply.
#pragma once

#include <FreeImage.h>

#include <string>
#include <vector>

#include "Decoding.h"

class ReplyWriter {
public:
    // Keeps the message (up to kMaxDecodeMessages, each cut to kMaxDecodeMessageLength).
    void AddMessage(FREE_IMAGE_FORMAT format, const char* text);

    // Writes header, messages and pixels to fd; false when a write fails.
    bool Write(int fd, const DecodeOutcome& outcome) const;

private:
    struct Message {
        int32_t format;
        std::string text;
    };
    std::vector<Message> messages;
};
