// Reads the fields of a fuzz input one after the other; past the end every
// read gives zeros, so any input, even an empty one, is a complete case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data(data), size(size) {}

    uint8_t Byte() { return offset < size ? data[offset++] : 0; }

    uint32_t U32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t{Byte()} << (8 * i);
        return value;
    }

    float Float()
    {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    double Double()
    {
        const uint64_t bits = uint64_t{U32()} | uint64_t{U32()} << 32;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Fills out with the unread bytes, repeated as often as needed, or with
    // zeros when nothing is left.
    void FillCycling(uint8_t* out, size_t count) const
    {
        const size_t left = size - offset;
        for (size_t i = 0; i < count; ++i) out[i] = left == 0 ? 0 : data[offset + i % left];
    }

private:
    const uint8_t* data;
    size_t size;
    size_t offset = 0;
};
