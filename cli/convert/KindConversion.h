// `texconv convert --cube`, `--cube-from-latlong`, `--array` and `--volume`:
// all inputs into one DDS file of that kind. Every face and layer gets its
// own mipmap chain, made as for a single image; a volume's levels halve its
// depth too, each slice of a smaller level the mean of the slices it covers,
// each of those rescaled as the settings say (a box across the depth).
#pragma once

#include "ConvertSettings.h"
#include "RunConsole.h"

// Reports the outcome on the console; true when the file was written.
// Must be called inside a parallel region.
bool ConvertKindFile(const ConvertSettings& settings, RunConsole& console);
