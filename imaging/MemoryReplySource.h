// A reply held in memory, for the tests and the fuzz target of the reply reader.
#pragma once

#include <cstdint>
#include <cstring>

#include "DecodeReply.h"

class MemoryReplySource : public ReplySource {
public:
    MemoryReplySource(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool Read(void* out, size_t count) override
    {
        if (count > size - offset) return false;
        if (count > 0) std::memcpy(out, data + offset, count);
        offset += count;
        return true;
    }
    bool AtEnd() override { return offset == size; }

private:
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
};
