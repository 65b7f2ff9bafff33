// The bytes of a texture file, mapped or read into memory, shared by the
// readers that point into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextureBytes {
public:
    // The file mapped read-only; InputFailure when it cannot be (see MappedFile).
    static TextureBytes Map(const std::string& path);
    // Bytes already in memory, kept for as long as a copy of this lives.
    static TextureBytes Hold(std::vector<uint8_t> bytes);

    const uint8_t* Data() const { return data; }
    size_t Size() const { return size; }

private:
    std::shared_ptr<const void> owner;
    const uint8_t* data = nullptr;
    size_t size = 0;
};
