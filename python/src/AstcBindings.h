// texconv._native's .astc file functions: a whole file in memory to its
// header's fields, and the header of a texture to write, through the
// library's .astc module.
#pragma once

#include <pybind11/pybind11.h>

void DefineAstcBindings(pybind11::module_& module);
