#include "DdsBindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <vector>

#include "ContiguousBuffer.h"
#include "PackedDataSize.h"
#include "texconv/LevelSide.h"
#include "texconv/dds.h"
#include "texconv/texconv.h"

namespace py = pybind11;

namespace {

using texconv::LevelSide;

// (result, None) on failure; (DdsOk, (width, height, format, flags, kind,
// face mask, layers, depth, images)) otherwise, images holding for every
// face or layer the list of its levels as (width, height, depth, uint8
// array): the level's slices back to back, in the library's layout.
py::tuple ReadDds(py::handle file)
{
    ContiguousBuffer data(file, false, "data");
    DdsInfo info{};
    info.StructSize = sizeof(DdsInfo);
    DdsResult result = ReadDdsInfo(data.data(), data.size(), &info);
    if (result != DdsOk)
        return py::make_tuple(static_cast<int>(result), py::none());
    py::list images;
    for (uint32_t image = 0; image < info.ImageCount; ++image) {
        py::list levels;
        for (uint32_t i = 0; i < info.LevelCount; ++i) {
            const DdsLevelInfo& level = info.Levels[i];
            const uint32_t depth = GetDdsLevelDepth(&info, i);
            py::array_t<uint8_t> pixels(static_cast<py::ssize_t>(uint64_t{level.Size} * depth));
            for (uint32_t slice = 0; slice < depth; ++slice) {
                result = ReadDdsImage(&info, data.data(), data.size(), image, i, slice,
                                      pixels.mutable_data() + uint64_t{level.Size} * slice, level.Size);
                if (result != DdsOk)
                    return py::make_tuple(static_cast<int>(result), py::none());
            }
            levels.append(py::make_tuple(level.Width, level.Height, depth, pixels));
        }
        images.append(levels);
    }
    return py::make_tuple(static_cast<int>(DdsOk),
                          py::make_tuple(info.Width, info.Height, info.Format, info.Flags, info.Kind, info.FaceMask,
                                         info.LayerCount, info.Depth, images));
}

// (result, None) on failure; (DdsOk, bytes of the whole file) otherwise.
// images holds for every face or layer, in file order, its chain: level i
// the packed data of level i (sides halved, at least 1; for volumes its
// max(1, depth >> i) slices back to back), in the library's layout.
py::tuple WriteDds(uint32_t width, uint32_t height, int32_t format, uint32_t flags, int32_t kind, uint32_t layers,
                   uint32_t depth, const py::list& images)
{
    if (images.size() == 0)
        return py::make_tuple(static_cast<int>(DdsBadArgument), py::none());
    const py::list first = images[0].cast<py::list>();
    DdsWriteDesc desc{sizeof(DdsWriteDesc), width, height, static_cast<uint32_t>(first.size()), format, flags,
                      0, nullptr, kind, layers, depth};
    uint8_t header[DDS_MAX_HEADER_SIZE];
    uint32_t headerSize = 0;
    DdsResult result = WriteDdsHeader(&desc, header, sizeof header, &headerSize);
    if (result != DdsOk)
        return py::make_tuple(static_cast<int>(result), py::none());
    const uint64_t expectedImages = uint64_t{layers == 0 ? 1 : layers} * (kind == DdsKindCube ? 6 : 1);
    if (images.size() != expectedImages)
        return py::make_tuple(static_cast<int>(DdsBadArgument), py::none());

    std::vector<uint64_t> sizes;
    uint64_t total = headerSize;
    for (uint32_t i = 0; i < desc.LevelCount; ++i) {
        const uint64_t slice = PackedDataSize(LevelSide(width, i), LevelSide(height, i), format);
        if (slice == 0)
            return py::make_tuple(static_cast<int>(DdsTooLarge), py::none());
        sizes.push_back(slice * LevelSide(depth == 0 ? 1 : depth, i));
        total += sizes.back() * expectedImages;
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
    for (py::handle image : images) {
        const py::list levels = image.cast<py::list>();
        if (levels.size() != desc.LevelCount)
            return py::make_tuple(static_cast<int>(DdsBadArgument), py::none());
        for (uint32_t i = 0; i < desc.LevelCount; ++i) {
            ContiguousBuffer level(levels[i], false, "level");
            if (level.size() < sizes[i] || sizes[i] > UINT32_MAX)
                return py::make_tuple(static_cast<int>(DdsBadArgument), py::none());
            result = WriteDdsLevel(format, level.data(), out, static_cast<uint32_t>(sizes[i]));
            if (result != DdsOk)
                return py::make_tuple(static_cast<int>(result), py::none());
            out += sizes[i];
        }
    }
    return py::make_tuple(static_cast<int>(DdsOk), file);
}

// Whether a 4x4 texture of the format can be written with these flags.
bool DdsWritable(int32_t format, uint32_t flags)
{
    const DdsWriteDesc desc{sizeof(DdsWriteDesc), 4, 4, 1, format, flags, 0, nullptr, DdsKind2D, 1, 1};
    uint8_t header[DDS_MAX_HEADER_SIZE];
    uint32_t headerSize = 0;
    return WriteDdsHeader(&desc, header, sizeof header, &headerSize) == DdsOk;
}

} // namespace

void DefineDdsBindings(py::module_& module)
{
    module.def("dds_read", &ReadDds, py::arg("data"), "Parses a DDS file held in memory: (result, texture).");
    module.def("dds_write", &WriteDds, py::arg("width"), py::arg("height"), py::arg("format"), py::arg("flags"),
               py::arg("kind"), py::arg("layers"), py::arg("depth"), py::arg("images"),
               "Makes a DDS file from the packed levels of every image: (result, bytes).");
    module.def("dds_result_message", [](int32_t result) { return std::string(GetDdsResultMessage(result)); },
               py::arg("result"));
    module.def("dds_writable", &DdsWritable, py::arg("format"), py::arg("flags"),
               "Whether the DDS module writes the format with these flags.");
    module.attr("DDS_FLAG_SRGB") = DDS_FLAG_SRGB;
    module.attr("DDS_FLAG_NORMAL_MAP") = DDS_FLAG_NORMAL_MAP;
    module.attr("DDS_KIND_2D") = static_cast<int>(DdsKind2D);
    module.attr("DDS_KIND_1D") = static_cast<int>(DdsKind1D);
    module.attr("DDS_KIND_CUBE") = static_cast<int>(DdsKindCube);
    module.attr("DDS_KIND_3D") = static_cast<int>(DdsKind3D);
}
