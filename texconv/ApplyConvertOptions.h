// Hands the caller's compression options to a codec as named parameters.
#pragma once

#include "texconv/Codec.h"
#include "texconv/texconv.h"

namespace texconv {

// True for a record of the current size, whose every field is read.
bool IsFullConvertOptions(const ConvertOptions* options);

// Ignores a null record and one whose StructSize is neither sizeof(ConvertOptions)
// nor CONVERT_OPTIONS_WEIGHTS_SIZE. The three weights are passed only when at
// least one is above 0.0, and then all three; "UseAdaptiveWeighting" is passed
// whenever the record is used. From a full record, "Quality" (1 fast, 2 best) is
// passed when it is not normal, and "AlphaThreshold" when it is above 0.
void ApplyConvertOptions(Codec& codec, const ConvertOptions* options);

}  // namespace texconv
