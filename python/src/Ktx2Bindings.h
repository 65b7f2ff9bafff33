// texconv._native's KTX2 functions: a whole file in memory to its keys and
// its levels (whole, or one image at a time), and levels to a whole file,
// through the library's KTX2 module.
#pragma once

#include <pybind11/pybind11.h>

void DefineKtx2Bindings(pybind11::module_& module);
