// Endpoints that put one palette entry on a subset's mean colour. Between
// two endpoints far apart, an entry near the middle reaches colours that
// neither endpoint can hold, so a nearly flat subset is fitted exactly where
// endpoints near its colour would round it off.
#pragma once

#include "texconv/bc7/Bc7EndpointFit.h"

namespace texconv {
namespace bc7 {

// Replaces fit (a measured fit) when the best such endpoints give less error.
void TrySingleColour(const SubsetPixels& pixels, const FitTarget& target, const float* weights, SimdPath path,
                     EndpointFit& fit);

}  // namespace bc7
}  // namespace texconv
