// A last search around fitted endpoints: the channels of one endpoint
// stepped at once, or of both endpoints together (the line shifted, or
// stretched and shrunk), and the p-bits flipped. It finds the moves along and
// across the line that nudging one channel at a time misses.
#pragma once

#include "texconv/bc7/Bc7EndpointFit.h"

namespace texconv {
namespace bc7 {

// Up to `rounds` rounds; each round makes the best move of each kind that
// lowers the error. fit must hold a measured fit.
void PolishEndpoints(const SubsetPixels& pixels, const FitTarget& target, const float* weights, int rounds,
                     SimdPath path, EndpointFit& fit);

}  // namespace bc7
}  // namespace texconv
