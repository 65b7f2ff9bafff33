// What compressing one block of a codec costs, as the threads of a
// compression are planned by it (WorkSharing.h).
#pragma once

#include <cstdint>

namespace texconv {

// Processor time of a codec's cheapest blocks (uniform ones), in nanoseconds
// on one core (measured with bench/parallel_bench on near-constant data).
struct BlockCost {
    uint32_t cheapestNanoseconds;
};

// A colour block (BC1, and BC2, BC3 and their variants, which add an alpha
// half): about 1 microsecond even when uniform, taken lower for faster
// processors.
constexpr BlockCost kColourBlockCost{700};
// One channel in an interpolated alpha block (BC4): about 80 nanoseconds
// when uniform, little more than reading its pixels.
constexpr BlockCost kOneChannelBlockCost{80};
// Two such channels (BC5).
constexpr BlockCost kTwoChannelBlockCost{150};

}  // namespace texconv
