// How hard the colour and alpha block compressors work on a block: kNormal
// is the standard encoder; kFast and kBest are the searches of the Fast* and
// Best* fits beside it.
#pragma once

#include <cstdint>

namespace texconv {

enum class CompressionLevel : int32_t { kNormal = 0, kFast = 1, kBest = 2 };

}  // namespace texconv
