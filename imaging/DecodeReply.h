// Reading and checking the helper's reply (layout in DecodeProtocol.h).
#pragma once

#include <cstddef>

#include "ImageDecoder.h"

// Where the reply's bytes come from.
class ReplySource {
public:
    virtual ~ReplySource() = default;
    // Fills data with exactly size bytes; false when they cannot all be had.
    virtual bool Read(void* data, size_t size) = 0;
    // True when the reply has ended: no further byte follows.
    virtual bool AtEnd() = 0;
};

// Reads a whole reply to a request of these requirements into image. False
// for anything malformed, not what was asked or inconsistent (sizes, types,
// statuses, message records, bytes missing or left over); image is then
// status Unreadable, without bitmap or messages.
bool ReadDecodeReply(ReplySource& source, const DecodeRequirements& requirements, DecodedImage& image);
