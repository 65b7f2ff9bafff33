// Bit access to one 16-byte BC6H or BC7 block, bit 0 being the lowest bit of
// byte 0; fields are stored lowest bit first.
#pragma once

#include <cstdint>

namespace texconv {
namespace bptc {

class BlockBitReader {
public:
    explicit BlockBitReader(const uint8_t* block) : block(block) {}

    uint32_t Read(uint32_t count)
    {
        uint32_t value = 0;
        for (uint32_t i = 0; i < count; ++i, ++position) {
            value |= static_cast<uint32_t>((block[position >> 3] >> (position & 7)) & 1u) << i;
        }
        return value;
    }
    void Seek(uint32_t bit) { position = bit; }

private:
    const uint8_t* block;
    uint32_t position = 0;
};

// Writes into a block the caller has cleared.
class BlockBitWriter {
public:
    explicit BlockBitWriter(uint8_t* block) : block(block) {}

    void Write(uint32_t value, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i, ++position) {
            block[position >> 3] = static_cast<uint8_t>(block[position >> 3] | (((value >> i) & 1u) << (position & 7)));
        }
    }
    void Seek(uint32_t bit) { position = bit; }

private:
    uint8_t* block;
    uint32_t position = 0;
};

}  // namespace bptc
}  // namespace texconv
