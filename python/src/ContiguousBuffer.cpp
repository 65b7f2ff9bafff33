#include "ContiguousBuffer.h"

#include <limits>
#include <string>

ContiguousBuffer::ContiguousBuffer(pybind11::handle object, bool writable, const char* role)
{
    int flags = PyBUF_C_CONTIGUOUS | (writable ? PyBUF_WRITABLE : 0);
    if (PyObject_GetBuffer(object.ptr(), &view_, flags) != 0) {
        PyErr_Clear();
        throw pybind11::type_error(std::string(role) + " must be a C-contiguous" + (writable ? ", writable" : "") +
                                   " buffer");
    }
}

uint32_t ContiguousBuffer::size32() const
{
    constexpr auto limit = std::numeric_limits<uint32_t>::max();
    return view_.len > static_cast<Py_ssize_t>(limit) ? limit : static_cast<uint32_t>(view_.len);
}
