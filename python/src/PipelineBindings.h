// texconv._native's file functions, through the conversion pipeline: an
// image file into a texture file as `texconv convert` writes it, the smaller
// levels of a full-size image, and a texture file's levels decoded.
#pragma once

#include <pybind11/pybind11.h>

void DefinePipelineBindings(pybind11::module_& module);
