// A block of memory between two guard zones. The zones hold a known pattern
// and, under AddressSanitizer, are poisoned while the memory is lent out, so
// that touching them is reported at the faulting access; Intact() checks the
// pattern afterwards.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

class GuardedMemory {
public:
    static constexpr size_t kGuard = 64;
    static constexpr uint8_t kPattern = 0xC5;

    // offset (0..15) shifts the usable bytes off 16-byte alignment.
    GuardedMemory(size_t size, size_t offset = 0)
        : size(size), offset(offset % 16), storage(kGuard + this->offset + size + kGuard)
    {
        std::memset(storage.data(), kPattern, storage.size());
        Poison();
    }
    ~GuardedMemory() { Unpoison(); }

    GuardedMemory(const GuardedMemory&) = delete;
    GuardedMemory& operator=(const GuardedMemory&) = delete;

    uint8_t* data() { return storage.data() + kGuard + offset; }
    const uint8_t* data() const { return storage.data() + kGuard + offset; }

    // True when both guard zones still hold the pattern.
    bool Intact()
    {
        Unpoison();
        bool intact = true;
        for (size_t i = 0; i < kGuard + offset; ++i) intact &= storage[i] == kPattern;
        for (size_t i = kGuard + offset + size; i < storage.size(); ++i) intact &= storage[i] == kPattern;
        Poison();
        return intact;
    }

private:
    void Poison()
    {
        ASAN_POISON_MEMORY_REGION(storage.data(), kGuard + offset);
        ASAN_POISON_MEMORY_REGION(data() + size, kGuard);
    }
    void Unpoison() { ASAN_UNPOISON_MEMORY_REGION(storage.data(), storage.size()); }

    size_t size;
    size_t offset;
    std::vector<uint8_t> storage;
};
