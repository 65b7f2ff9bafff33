#include "DdsBindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <vector>

#include "ContiguousBuffer.h"
#include "PackedDataSize.h"
#include "texconv/dds.h"
#include "texconv/texconv.h"

namespace py = pybind11;

namespace {

uint32_t LevelSide(uint32_t side, uint32_t level)
{
    return std::max<uint32_t>(1, side >> level);
}

// (result, None) on failure; (DdsOk, (width, height, format, flags,
// [(width, height, uint8 array)])) with every level copied out in the
// library's layout.
py::tuple ReadDds(py::handle file)
{
    ContiguousBuffer data(file, false, "data");
    DdsInfo info{};
    info.StructSize = sizeof(DdsInfo);
    DdsResult result = ReadDdsInfo(data.data(), data.size(), &info);
    if (result != DdsOk)
        return py::make_tuple(static_cast<int>(result), py::none());
    py::list levels;
    for (uint32_t i = 0; i < info.LevelCount; ++i) {
        const DdsLevelInfo& level = info.Levels[i];
        py::array_t<uint8_t> pixels(static_cast<py::ssize_t>(level.Size));
        result = ReadDdsLevel(&info, data.data(), data.size(), i, pixels.mutable_data(), level.Size);
        if (result != DdsOk)
            return py::make_tuple(static_cast<int>(result), py::none());
        levels.append(py::make_tuple(level.Width, level.Height, pixels));
    }
    return py::make_tuple(static_cast<int>(DdsOk),
                          py::make_tuple(info.Width, info.Height, info.Format, info.Flags, levels));
}

// (result, None) on failure; (DdsOk, bytes of the whole file) otherwise.
// Level i of the list must hold the packed data of level i of the chain
// (sides halved, at least 1), in the library's layout for format.
py::tuple WriteDds(uint32_t width, uint32_t height, int32_t format, uint32_t flags, const py::list& levels)
{
    DdsWriteDesc desc{sizeof(DdsWriteDesc), width, height, static_cast<uint32_t>(levels.size()), format, flags,
                      0, nullptr, DdsKind2D, 1, 1};
    uint8_t header[DDS_MAX_HEADER_SIZE];
    uint32_t headerSize = 0;
    DdsResult result = WriteDdsHeader(&desc, header, sizeof header, &headerSize);
    if (result != DdsOk)
        return py::make_tuple(static_cast<int>(result), py::none());

    std::vector<uint32_t> sizes;
    uint64_t total = headerSize;
    for (uint32_t i = 0; i < desc.LevelCount; ++i) {
        sizes.push_back(PackedDataSize(LevelSide(width, i), LevelSide(height, i), format));
        if (sizes.back() == 0)
            return py::make_tuple(static_cast<int>(DdsTooLarge), py::none());
        total += sizes.back();
    }
    if (total > static_cast<uint64_t>(PY_SSIZE_T_MAX))
        return py::make_tuple(static_cast<int>(DdsTooLarge), py::none());

    PyObject* raw = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(total));
    if (!raw)
        throw py::error_already_set();
    auto file = py::reinterpret_steal<py::bytes>(raw);
    auto* out = reinterpret_cast<uint8_t*>(PyBytes_AS_STRING(raw));
    std::copy(header, header + headerSize, out);
    out += headerSize;
    for (uint32_t i = 0; i < desc.LevelCount; ++i) {
        ContiguousBuffer level(levels[i], false, "level");
        if (level.size() < sizes[i])
            return py::make_tuple(static_cast<int>(DdsBadArgument), py::none());
        result = WriteDdsLevel(format, level.data(), out, sizes[i]);
        if (result != DdsOk)
            return py::make_tuple(static_cast<int>(result), py::none());
        out += sizes[i];
    }
    return py::make_tuple(static_cast<int>(DdsOk), file);
}

} // namespace

void DefineDdsBindings(py::module_& module)
{
    module.def("dds_read", &ReadDds, py::arg("data"), "Parses a DDS file held in memory: (result, texture).");
    module.def("dds_write", &WriteDds, py::arg("width"), py::arg("height"), py::arg("format"), py::arg("flags"),
               py::arg("levels"), "Makes a DDS file from packed levels: (result, bytes).");
    module.def("dds_result_message", [](int32_t result) { return std::string(GetDdsResultMessage(result)); },
               py::arg("result"));
    module.attr("DDS_FLAG_SRGB") = DDS_FLAG_SRGB;
    module.attr("DDS_FLAG_NORMAL_MAP") = DDS_FLAG_NORMAL_MAP;
}
