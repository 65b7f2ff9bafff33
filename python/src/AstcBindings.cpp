#include "AstcBindings.h"

#include <string>

#include "ContiguousBuffer.h"
#include "texconv/astcfile.h"

namespace py = pybind11;

namespace {

// (result, None) when the header is unusable; otherwise (result, (block
// width, block height, block depth, width, height, depth, format, data
// offset, data size, trailing size)), result being AstcFileOk or
// AstcFileTrailingData. format is -1 for a texture the library does not
// convert (3D).
py::tuple ReadAstc(py::handle file)
{
    ContiguousBuffer data(file, false, "data");
    AstcFileInfo info{};
    info.StructSize = sizeof info;
    const AstcFileResult result = ReadAstcFileInfo(data.data(), data.size(), &info);
    if (result != AstcFileOk && result != AstcFileTrailingData)
        return py::make_tuple(static_cast<int>(result), py::none());
    return py::make_tuple(static_cast<int>(result),
                          py::make_tuple(info.BlockWidth, info.BlockHeight, info.BlockDepth, info.Width, info.Height,
                                         info.Depth, info.Format, info.DataOffset, info.DataSize, info.TrailingSize));
}

// (result, None) on failure; (AstcFileOk, the 16 header bytes) otherwise.
py::tuple WriteAstcHeader(int32_t format, uint32_t width, uint32_t height)
{
    uint8_t header[ASTC_FILE_HEADER_SIZE];
    const AstcFileResult result = WriteAstcFileHeader(format, width, height, header, sizeof header);
    if (result != AstcFileOk) return py::make_tuple(static_cast<int>(result), py::none());
    return py::make_tuple(static_cast<int>(result), py::bytes(reinterpret_cast<const char*>(header), sizeof header));
}

}  // namespace

void DefineAstcBindings(py::module_& module)
{
    module.def("astc_read", &ReadAstc, py::arg("data"), "Parses an .astc file held in memory: (result, header).");
    module.def("astc_write_header", &WriteAstcHeader, py::arg("format"), py::arg("width"), py::arg("height"),
               "The 16-byte header of an .astc file: (result, bytes).");
    module.def("astc_result_message", [](int32_t result) { return std::string(GetAstcFileResultMessage(result)); },
               py::arg("result"));
    module.attr("ASTC_FILE_MAGIC") = ASTC_FILE_MAGIC;
}
