// texconv._native's DDS functions: a whole file in memory to its levels, and
// levels to a whole file, through the library's DDS module.
#pragma once

#include <pybind11/pybind11.h>

void DefineDdsBindings(pybind11::module_& module);
