// What the BC7 block encoder is asked for: its effort and the error weights.
#pragma once

#include "texconv/bc7/Bc7PartitionMasks.h"
#include "texconv/simd/SimdPath.h"

namespace texconv {
namespace bc7 {

enum class Effort { kFast, kNormal, kBest };

struct EncoderSettings {
    Effort effort;
    float weights[4];  // error weights of red, green, blue and alpha
    SimdPath path;
    PartitionMasks masks;  // MakePartitionMasks()
};

}  // namespace bc7
}  // namespace texconv
