// texconv._native's inspection: what `texconv info --json` says of a file.
#pragma once

#include <pybind11/pybind11.h>

void DefineInspectionBindings(pybind11::module_& module);
