// A C-contiguous view of a Python object's memory (buffer protocol), held for
// the lifetime of the object; while it is held, the exporter (bytes,
// bytearray, NumPy array) cannot move or resize that memory.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>

class ContiguousBuffer {
public:
    ContiguousBuffer(pybind11::handle object, bool writable, const char* role);
    ~ContiguousBuffer() { PyBuffer_Release(&view_); }
    ContiguousBuffer(const ContiguousBuffer&) = delete;
    ContiguousBuffer& operator=(const ContiguousBuffer&) = delete;

    uint8_t* data() const { return static_cast<uint8_t*>(view_.buf); }
    uint64_t size() const { return static_cast<uint64_t>(view_.len); }
    // Bytes available, capped at what a 32-bit size field can say (the
    // library never needs more than that).
    uint32_t size32() const;

private:
    Py_buffer view_{};
};
