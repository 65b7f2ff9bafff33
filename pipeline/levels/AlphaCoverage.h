// Alpha coverage kept through the levels (--alpha-coverage): the fraction of
// pixels whose alpha reaches a reference value, which plain filtering lowers
// level by level until foliage and fences fade away in the distance.
#pragma once

#include <FreeImage.h>

// The fraction of the bitmap's pixels whose alpha (0..1) is at least reference.
double AlphaCoverage(FIBITMAP* bitmap, float reference);

// Scales the bitmap's alpha (limited to 1) so that its coverage comes as
// near to target as whole pixels allow.
void KeepAlphaCoverage(FIBITMAP* bitmap, float reference, double target);
