// Hands the caller's compression options to a codec as named parameters.
#pragma once

#include "texconv/Codec.h"
#include "texconv/texconv.h"

namespace texconv {

// Ignores a null record and one whose StructSize is not sizeof(ConvertOptions).
// The three weights are passed only when at least one is above 0.0, and then
// all three; "UseAdaptiveWeighting" is passed whenever the record is used.
void ApplyConvertOptions(Codec& codec, const ConvertOptions* options);

}  // namespace texconv
